/*
 * Runs the modal text inputs and writes a result back only when the user accepts. The one-line
 * input goes through dialogs(), while the touch-screen and comment windows are built here and
 * shown with run_modal. edit_temporary_string chooses between the first two by tablet_mode; on
 * either path the accepted text ends up in view_dialog_temporary_string, from which a later call
 * can start.
 */
#include "foundation/input_dialogs.h"

#include "foundation/comment_dialog.h"
#include "foundation/foundation_startup.h"
#include "foundation/modal_dialog.h"
#include "foundation/touch_input_dialog.h"
#include "foundation/user_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

QString view_dialog_temporary_string;
QString view_dialog_temporary_filename;
bool tablet_shift_down = false;
bool tablet_shift_alt_down = false;
bool tablet_ctrl_down = false;

void reset_input_dialog_globals()
{
    view_dialog_temporary_string.clear();
    view_dialog_temporary_filename.clear();
    tablet_shift_down = false;
    tablet_shift_alt_down = false;
    tablet_ctrl_down = false;
}

bool my_inputbox(const QString& caption, const QString& hint, QString& value)
{
    return dialogs().input_box(caption, hint, value);
}

namespace {

bool edit_on_touch_screen(const QString& caption, const QString& explanation, const QString& start)
{
    Ttouch_input_dialog dialog;
    dialog.setWindowTitle(caption);
    dialog.explanation_label->setText(explanation);
    // The word "null" matches neither branch, so the editor keeps the content it was constructed
    // with.
    if (start.isEmpty())
        dialog.text_editor->setText(view_dialog_temporary_string);
    else if (start != QLatin1String("null"))
        dialog.text_editor->setText(start);
    dialog.text_editor->setFocus();
    if (run_modal(dialog) != QDialog::Accepted)
        return false;
    view_dialog_temporary_string = dialog.text_editor->text();
    return true;
}

}  // namespace

bool edit_temporary_string(const QString& caption, const QString& explanation, const QString& start)
{
    if (tablet_mode)
        return edit_on_touch_screen(caption, explanation, start);
    if (start.isEmpty() || start == QLatin1String("null"))
        return my_inputbox(caption, explanation, view_dialog_temporary_string);
    // Edited in a copy, so that Cancel leaves the temporary string untouched by start.
    QString value = start;
    if (!my_inputbox(caption, explanation, value))
        return false;
    view_dialog_temporary_string = value;
    return true;
}

void edit_memo_string(const QString& /*title*/, QString& text)
{
    Tcomment_dialog dialog;
    QString lines = text;
    // The pair is tried before the single CR, so "a\r\nb\rc" becomes three lines without an empty
    // one between a and b.
    lines.replace(QRegularExpression(QStringLiteral("\r\n|\r")), QStringLiteral("\n"));
    dialog.memo->setPlainText(lines);
    if (run_modal(dialog) != QDialog::Accepted)
        return;
    text = dialog.memo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}
