/*
 * Builds the script editor by adding rows to the layout made by Tstringlist_editor: a caption
 * above the inherited rows, and the password row and script below.
 */
#include "views/script_editor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

Tscript_editor::Tscript_editor(QWidget* owner)
    : Tstringlist_editor(owner),
      password_protection(new QCheckBox(QStringLiteral("Check password when user tries to edit script"), this)),
      password_editor(new QLineEdit(this)),
      the_script(new QPlainTextEdit(this))
{
    the_script->setLineWrapMode(QPlainTextEdit::NoWrap);
    password_editor->setEchoMode(QLineEdit::Password);
    // The rows are placed only if the base class uses a QVBoxLayout. Index 0 puts the caption
    // above the inherited widgets, while the added rows follow them.
    if (auto* rows = qobject_cast<QVBoxLayout*>(layout())) {
        rows->insertWidget(0, new QLabel(QStringLiteral("Description as it appears to the user in a view:"), this));
        auto* protection = new QHBoxLayout;
        protection->addWidget(password_protection);
        protection->addWidget(new QLabel(QStringLiteral("Password:"), this));
        protection->addWidget(password_editor, 1);
        rows->addLayout(protection);
        rows->addWidget(new QLabel(QStringLiteral("The script:"), this));
        rows->addWidget(the_script, 2);
    }
    resize(640, 560);
}
