#pragma once

#include <QString>

class QObject;

// No window opens while something is drawn: a dialog's event loop would repaint, resize or free the
// picture, painter or object being drawn. A draw runs while a drawing_scope is open or while a widget
// handles its paint event; the user_dialogs service then sends what would have been a box to the
// message board (report_from_drawing) and answers it as cancelled.

// Marks a draw while it lasts. A source (the widget or picture drawn into) makes the scope one draw
// of that source; nested scopes belong to the draw of the outermost scope that names a source.
class drawing_scope {
public:
    explicit drawing_scope(const QObject* source = nullptr);
    ~drawing_scope();
    drawing_scope(const drawing_scope&) = delete;
    drawing_scope& operator=(const drawing_scope&) = delete;

private:
    bool starts_draw_;
};

// A draw runs: a drawing_scope is open, or a widget handles its paint event.
bool drawing_in_progress();

// A message raised during a draw, as one line on the message board. Each text is written once while
// the draws of its source keep raising it: a repaint of the same state adds nothing, a draw of the
// source that no longer raises it lets it be written again. The source is the outermost scope that
// names one, else the widget being painted; draws of neither report each text once per draw.
void report_from_drawing(const QString& text);
// A dialog window that did not open because a draw runs, reported by its caption.
void report_window_not_opened(const QString& caption);
