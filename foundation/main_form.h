#pragma once

// The program's main form: the window whose close ends the program. The other windows of the
// program close with it, each asking its own close question, and the event loop ends, so that no
// window is left running without the main form's timers. Tests register none.

class QWidget;

void set_main_form(QWidget* form);
// Said by a window whose close has been accepted.
void main_form_closed(const QWidget* form);
