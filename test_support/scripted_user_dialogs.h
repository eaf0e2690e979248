#pragma once

#include "foundation/user_dialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

// A user_dialogs service for tests: every dialog takes its answer from the front of a queue and is
// recorded with its caption and text. With the queue empty, questions are answered with Cancel (or
// No where there is no Cancel) and file dialogs with an empty name, so no test ever waits on a window.
class scripted_user_dialogs final : public user_dialogs {
public:
    struct shown {
        QString kind;  // "message", "input", "password", "open", "open_many", "save", "folder"
        QString caption;
        QString text;
    };
    struct answer {
        dialog_answer button = dialog_answer::ok;
        QStringList texts;  // the text typed or the file names chosen
        int filter_index = 0;  // 0 keeps the caller's
    };

    dialog_answer message_box(const QString& text, const QString& caption, dialog_buttons buttons,
                              dialog_icon icon) override;
    bool input_box(const QString& caption, const QString& prompt, QString& value) override;
    bool password_box(const QString& caption, const QString& prompt, QString& value) override;
    QString open_file_name(const QString& caption, const QString& start, const QString& filters,
                           int& filter_index) override;
    QStringList open_file_names(const QString& caption, const QString& start, const QString& filters,
                                int& filter_index) override;
    QString save_file_name(const QString& caption, const QString& start, const QString& filters,
                           int& filter_index) override;
    QString folder_name(const QString& caption, const QString& start) override;

    void queue_button(dialog_answer button) { answers.push_back({button, {}, 0}); }
    void queue_text(const QString& text) { answers.push_back({dialog_answer::ok, {text}, 0}); }
    void queue_file(const QString& name, int filter_index = 0) { answers.push_back({dialog_answer::ok, {name}, filter_index}); }
    void queue_cancel() { answers.push_back({dialog_answer::cancel, {}, 0}); }

    // Texts of the message boxes shown, in order.
    QStringList messages() const;
    void clear()
    {
        answers.clear();
        log.clear();
        inputs_keep_their_values = false;
        questions_answered_yes = false;
        questions = 0;
    }

    std::deque<answer> answers;
    std::vector<shown> log;
    // With the queue empty, input and password boxes are answered with OK and the value they show.
    bool inputs_keep_their_values = false;
    // With the queue empty, questions with Yes among their buttons are answered with Yes.
    bool questions_answered_yes = false;
    // The message boxes shown that offered Yes.
    int questions = 0;

private:
    answer next(dialog_answer fallback);
    bool typed_text(const QString& kind, const QString& caption, const QString& prompt, QString& value);
    QStringList chosen_files(const QString& kind, const QString& caption, const QString& start, int& filter_index);
};

// The scripted service installed by the test main; reset before every test.
scripted_user_dialogs& scripted_dialogs();
