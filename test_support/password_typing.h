#pragma once

#include "foundation/modal_dialog.h"
#include "foundation/user_dialogs.h"

#include <QLineEdit>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// For the life of the object every password question is the program's own window, with a runner
// that types the text into each password box shown, key by key, notes what the box displayed and
// accepts it; the other dialogs stay with the service installed before.
class password_typing {
public:
    explicit password_typing(const QString& text);
    ~password_typing();
    password_typing(const password_typing&) = delete;
    password_typing& operator=(const password_typing&) = delete;

    struct shown_box {
        QString displayed;
        QLineEdit::EchoMode echo = QLineEdit::Normal;
    };
    std::vector<shown_box> boxes;

private:
    std::unique_ptr<user_dialogs> replaced_dialogs_;
    modal_runner replaced_runner_;
};
