#pragma once

class QWidget;

// Shows an older-model object window application-modal and returns when it is hidden, closed or
// destroyed; the window is modeless again afterwards.
void show_form_modally(QWidget& form);
