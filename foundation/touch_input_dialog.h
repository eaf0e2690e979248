#pragma once

#include "foundation/ok_bottom_dlg.h"

#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;

// One line of text typed on a touch screen: an explanation, the edit field and an on-screen
// keyboard whose keys type into the field without taking the focus from it. The caption is the
// opener's.
class Ttouch_input_dialog : public TOKBottomDlg {
    Q_OBJECT

public:
    explicit Ttouch_input_dialog(QWidget* owner = nullptr);

    QLabel* explanation_label;
    QLineEdit* text_editor;
    // The keys, row by row; "Shift" switches the letters between lower and upper case for the next
    // character, "Backspace" removes the character before the cursor, "Space" types a blank.
    QList<QPushButton*> keys;

    // The key showing this text; none when there is no such key.
    QPushButton* key(const QString& text) const;

private:
    void key_pressed(QPushButton* pressed);
    void set_upper_case(bool on);

    QPushButton* shift_key_ = nullptr;
    QPushButton* backspace_key_ = nullptr;
    QPushButton* space_key_ = nullptr;
};
