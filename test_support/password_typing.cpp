/*
 * Password questions and all other dialogs part ways here: a forwarding dialog service sends the
 * first to the window dialogs and the rest to the service installed before. Those windows reach a
 * modal runner that types a fixed text and notes what the box displayed. The constructor takes the
 * old service out and keeps it, since the forwarding service refers to it, and the destructor puts
 * the old runner and service back.
 */
#include "test_support/password_typing.h"

#include <QDialog>
#include <QInputDialog>
#include <QTest>

namespace {

// Password questions in the program's own window; every other dialog answered by the service
// installed before.
class password_windows final : public user_dialogs {
public:
    explicit password_windows(user_dialogs& others) : others_(others) {}

    dialog_answer message_box(const QString& text, const QString& caption, dialog_buttons buttons,
                              dialog_icon icon) override
    {
        return others_.message_box(text, caption, buttons, icon);
    }
    bool input_box(const QString& caption, const QString& prompt, QString& value) override
    {
        return others_.input_box(caption, prompt, value);
    }
    bool password_box(const QString& caption, const QString& prompt, QString& value) override
    {
        return windows_->password_box(caption, prompt, value);
    }
    QString open_file_name(const QString& caption, const QString& start, const QString& filters,
                           int& filter_index) override
    {
        return others_.open_file_name(caption, start, filters, filter_index);
    }
    QStringList open_file_names(const QString& caption, const QString& start, const QString& filters,
                                int& filter_index) override
    {
        return others_.open_file_names(caption, start, filters, filter_index);
    }
    QString save_file_name(const QString& caption, const QString& start, const QString& filters,
                           int& filter_index) override
    {
        return others_.save_file_name(caption, start, filters, filter_index);
    }
    QString folder_name(const QString& caption, const QString& start) override
    {
        return others_.folder_name(caption, start);
    }

private:
    // Not owned: password_typing holds this service in replaced_dialogs_, which must stay filled
    // while this object is installed.
    user_dialogs& others_;
    std::unique_ptr<user_dialogs> windows_ = make_window_dialogs();
};

}  // namespace

password_typing::password_typing(const QString& text)
    : replaced_dialogs_(install_user_dialogs(nullptr)),
      replaced_runner_(install_modal_runner([this, text](QDialog& dialog) {
          // The password question is an input dialog; any other dialog is closed unanswered.
          auto* box = qobject_cast<QInputDialog*>(&dialog) ? dialog.findChild<QLineEdit*>() : nullptr;
          // Null for a dialog of another kind and for an input dialog without a line edit; neither
          // is shown.
          if (!box)
              return int(QDialog::Rejected);
          dialog.show();
          box->setFocus();
          QTest::keyClicks(box, text);
          // The displayed text follows the echo mode: "abc" typed in Password mode is noted as
          // three mask characters, in Normal mode as "abc".
          boxes.push_back({box->displayText(), box->echoMode()});
          dialog.accept();
          return int(QDialog::Accepted);
      }))
{
    install_user_dialogs(std::make_unique<password_windows>(*replaced_dialogs_));
}

password_typing::~password_typing()
{
    // The runner captures this and appends to boxes, so it must be out before the object dies.
    install_modal_runner(replaced_runner_);
    install_user_dialogs(std::move(replaced_dialogs_));
}
