#pragma once

#include "foundation/ok_bottom_dlg.h"

class QLabel;
class QLineEdit;
class QPushButton;
class touch_keyboard;

// One line of text typed on a touch screen: an explanation, the edit field and an on-screen
// keyboard whose keys type into the field without taking the focus from it. The caption is the
// opener's.
class Ttouch_input_dialog : public TOKBottomDlg {
    Q_OBJECT

public:
    explicit Ttouch_input_dialog(QWidget* owner = nullptr);

    QLabel* explanation_label;
    QLineEdit* text_editor;
    // Types into text_editor.
    touch_keyboard* keyboard;

    // The key showing this text; none when there is no such key.
    QPushButton* key(const QString& text) const;
};
