#pragma once

#include <QString>

// The ready input dialogs of the foundation: one line of text, one line typed on a touch screen
// (while tablet_mode is on) and a multi-line comment.

// The text edited last by edit_temporary_string; it keeps its value between calls.
extern QString view_dialog_temporary_string;
// The scratch file through which view dialogs and scripts pass objects; empty until one is named.
extern QString view_dialog_temporary_filename;
// On-screen Shift, Shift+Alt and Ctrl keys of touch screens; the plot windows take
// tablet_ctrl_down for a held Ctrl key.
extern bool tablet_shift_down;
extern bool tablet_shift_alt_down;
extern bool tablet_ctrl_down;

// The globals above back to their start values (empty, false).
void reset_input_dialog_globals();

// One line of text with the caption, the hint and value in the field: true with value := the
// text on OK, false with value unchanged on Cancel.
bool my_inputbox(const QString& caption, const QString& hint, QString& value);

// Edits view_dialog_temporary_string: in tablet mode the touch-screen window, starting with the
// temporary string when start is empty, empty when start is "null", start otherwise; without tablet
// mode the one-line input, on the temporary string itself when start is empty or "null", otherwise
// starting with start. True on OK, which leaves the text in view_dialog_temporary_string.
bool edit_temporary_string(const QString& caption, const QString& explanation, const QString& start);

// The "Change object comment" window with the text, one line per line (the title is not shown).
// OK: text := the field's lines joined by CR LF; Cancel leaves it.
void edit_memo_string(const QString& title, QString& text);
