/*
 * Wraps one plain-text editor in a modal dialog: lines are joined with newlines on the way in and
 * split at them on the way out, and the caller's list is written only after an accepted run.
 */
#include "foundation/memo_dialog.h"

#include "foundation/modal_dialog.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

Tmemo_dialog_form::Tmemo_dialog_form(QWidget* owner) : TOKBottomDlg(owner), memo(new QPlainTextEdit(Bevel1))
{
    auto* layout = new QVBoxLayout(Bevel1);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(memo);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    resize(420, 260);
    setFocusProxy(memo);
}

void Tmemo_dialog_form::set_lines(const QStringList& lines)
{
    memo->setPlainText(lines.join(QLatin1Char('\n')));
}

QStringList Tmemo_dialog_form::lines() const
{
    const QString text = memo->toPlainText();
    // Splitting an empty text would yield one empty string, so an empty field is returned as no
    // lines.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

bool edit_lines_in_memo_dialog(const QString& caption, QStringList& lines)
{
    Tmemo_dialog_form dialog;
    dialog.setWindowTitle(caption);
    dialog.set_lines(lines);
    if (run_modal(dialog) != QDialog::Accepted)
        return false;
    lines = dialog.lines();
    return true;
}
