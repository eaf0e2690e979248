#pragma once

#include <QList>
#include <QWidget>

class QLineEdit;
class QPushButton;

// An on-screen keyboard for touch screens: its keys never take the focus, and each types into the
// target field, or, without one, into the line edit that has the focus in the keyboard's window.
// "Shift" switches the letters between lower and upper case for the next character, "Backspace"
// removes the character before the cursor, "Space" types a blank.
class touch_keyboard : public QWidget {
    Q_OBJECT

public:
    explicit touch_keyboard(QWidget* parent = nullptr, QLineEdit* target = nullptr);

    // The keys, row by row.
    QList<QPushButton*> keys;

    // The key showing this text; none when there is no such key.
    QPushButton* key(const QString& text) const;

private:
    void key_pressed(QPushButton* pressed);
    void set_upper_case(bool on);
    QLineEdit* typed_into() const;

    QLineEdit* target_;
    QPushButton* shift_key_ = nullptr;
    QPushButton* backspace_key_ = nullptr;
    QPushButton* space_key_ = nullptr;
};
