/*
 * Lets a user edit a connection string in two boxes, with the password masked in a box of its own.
 * set_connection_string splits a string over the boxes and connection_string joins them again. A
 * password typed or pasted into the text moves to its box once editing there ends.
 * edit_connection_string shows the widget in a modal dialog and changes the caller's string only
 * when it is accepted.
 */
#include "foundation/sql_connection_string_editor.h"

#include "foundation/modal_dialog.h"
#include "foundation/sql_connection_string.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The widest the text box grows to show its string whole, so that its dialog stays on a 1280 px
// screen; a longer string scrolls in it.
constexpr int most_text_width = 900;

}  // namespace

sql_connection_string_editor::sql_connection_string_editor(QWidget* parent)
    : QWidget(parent), text_editor(new QLineEdit(this)), password_editor(new QLineEdit(this))
{
    text_editor->setObjectName(QStringLiteral("connection_string_text"));
    password_editor->setObjectName(QStringLiteral("connection_string_password"));
    password_editor->setEchoMode(QLineEdit::Password);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_editor, 3);
    layout->addWidget(new QLabel(QStringLiteral("Password:"), this));
    layout->addWidget(password_editor, 1);
    // Sent on Enter or when the box loses the focus, so the text is not changed under the user's
    // typing.
    connect(text_editor, &QLineEdit::editingFinished, this, [this] { take_password_out_of_text(); });
}

void sql_connection_string_editor::set_connection_string(const QString& connection_string)
{
    const connection_string_parts parts = split_connection_password(connection_string);
    text_editor->setText(parts.shown);
    password_editor->setText(parts.password);
    fit_text_width();
}

// Called when a string is set, not while typing, so the box does not change its size under the
// user's hands.
void sql_connection_string_editor::fit_text_width()
{
    QStyleOptionFrame option;
    option.initFrom(text_editor);
    // The box's inner margins and a cursor beside the last letter.
    const QSize text(text_editor->fontMetrics().horizontalAdvance(text_editor->text()) + 6,
                     text_editor->fontMetrics().height());
    // The style adds its own frame to the text's size, so the result fits whichever style is in
    // use.
    const int width = text_editor->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, text_editor).width();
    // A minimum only, so the layout may still give more: a width of 300 stays 300, one of 1500
    // becomes 900.
    text_editor->setMinimumWidth(std::min(width, most_text_width));
}

QString sql_connection_string_editor::connection_string() const
{
    // Split again because the text may still hold a password that has not been moved yet. A filled
    // password box wins over it, and the result never carries both.
    const connection_string_parts parts = split_connection_password(text_editor->text());
    return join_connection_password(parts.shown,
                                    password_editor->text().isEmpty() ? parts.password : password_editor->text());
}

void sql_connection_string_editor::take_password_out_of_text()
{
    const connection_string_parts parts = split_connection_password(text_editor->text());
    // Setting the text again would move the cursor, so a text without a password pair is left
    // alone.
    if (parts.shown == text_editor->text())
        return;
    text_editor->setText(parts.shown);
    // An empty "Password=" disappears from the text but does not wipe the password already
    // entered.
    if (!parts.password.isEmpty())
        password_editor->setText(parts.password);
}

bool edit_connection_string(const QString& caption, QString& connection_string, QWidget* owner)
{
    QDialog dialog(owner);
    dialog.setWindowTitle(caption);
    dialog.setMinimumWidth(640);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Connection string:"), &dialog));
    auto* editor = new sql_connection_string_editor(&dialog);
    editor->set_connection_string(connection_string);
    layout->addWidget(editor);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (run_modal(dialog) != QDialog::Accepted)
        return false;
    // Read while the dialog still exists, since the editor is its child and goes with it.
    connection_string = editor->connection_string();
    return true;
}
