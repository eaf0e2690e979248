#include "test_support/password_typing.h"

#include <QDialog>
#include <QTest>

password_typing::password_typing(const QString& text)
    : replaced_dialogs_(install_user_dialogs(make_window_dialogs())),
      replaced_runner_(install_modal_runner([this, text](QDialog& dialog) {
          auto* box = dialog.findChild<QLineEdit*>();
          if (!box)
              return int(QDialog::Rejected);
          dialog.show();
          box->setFocus();
          QTest::keyClicks(box, text);
          boxes.push_back({box->displayText(), box->echoMode()});
          dialog.accept();
          return int(QDialog::Accepted);
      }))
{
}

password_typing::~password_typing()
{
    install_modal_runner(replaced_runner_);
    install_user_dialogs(std::move(replaced_dialogs_));
}
