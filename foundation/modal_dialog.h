#pragma once

#include <functional>

class QDialog;
class QWidget;

// Every modal dialog window of the system is shown through run_modal, which hands it to the
// installed runner. The program's runner is QDialog::exec(); tests install one that fills the
// dialog's controls and ends it, so that no test waits in a modal event loop.
using modal_runner = std::function<int(QDialog& dialog)>;

// Shows the dialog modally through the installed runner and returns its answer
// (QDialog::Accepted, QDialog::Rejected or a code given to done()); the dialog's result() holds it
// afterwards as well. While something is drawn (foundation/drawing_scope.h) the dialog does not
// open: it is reported on the message board and rejected.
int run_modal(QDialog& dialog);
// Installs a runner and returns the one it replaces; an empty runner stands for exec().
modal_runner install_modal_runner(modal_runner runner);

// Moves the window to the middle of the screen it is on, at its current size.
void centre_on_screen(QWidget& window);
