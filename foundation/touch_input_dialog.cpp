/*
 * Builds the dialog's content inside the base class's Bevel1 and ties the keyboard to the edit
 * field.
 */
#include "foundation/touch_input_dialog.h"

#include "foundation/touch_keyboard.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// The keyboard is given text_editor, so the field has to be declared, and thus created, before it.
Ttouch_input_dialog::Ttouch_input_dialog(QWidget* owner)
    : TOKBottomDlg(owner), explanation_label(new QLabel(Bevel1)), text_editor(new QLineEdit(Bevel1)),
      keyboard(new touch_keyboard(Bevel1, text_editor))
{
    auto* layout = new QVBoxLayout(Bevel1);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addWidget(explanation_label);
    layout->addWidget(text_editor);
    layout->addSpacing(6);
    layout->addWidget(keyboard);
    explanation_label->setWordWrap(true);
    // Focus given to the dialog goes on to the field.
    setFocusProxy(text_editor);
}

QPushButton* Ttouch_input_dialog::key(const QString& text) const
{
    return keyboard->key(text);
}
