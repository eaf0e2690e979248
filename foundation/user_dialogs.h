#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

// Every message box, question, input box and file or folder dialog of the system goes through the
// installed user_dialogs service. The program installs the one that shows Qt's dialogs; tests
// install a scripted one that answers from a queue and records what it was shown.

// run_open_without_running: "Run" answers yes, "Open without running" no.
enum class dialog_buttons {
    ok,
    ok_cancel,
    yes_no,
    yes_no_cancel,
    retry_cancel,
    abort_retry,
    abort_retry_ignore,
    run_open_without_running
};
enum class dialog_icon { none, information, warning, error, question };
enum class dialog_answer { ok, cancel, yes, no, abort, retry, ignore };

class user_dialogs {
public:
    virtual ~user_dialogs() = default;

    virtual dialog_answer message_box(const QString& text, const QString& caption, dialog_buttons buttons,
                                      dialog_icon icon) = 0;
    // One line of text: true with value set on OK, false with value unchanged on Cancel.
    virtual bool input_box(const QString& caption, const QString& prompt, QString& value) = 0;
    // As input_box for a password: the typed characters are not shown.
    virtual bool password_box(const QString& caption, const QString& prompt, QString& value) = 0;
    // Filters are given as "description|pattern;pattern|description|pattern..."; filter_index is
    // 1-based in and out. An empty result means the dialog was cancelled.
    virtual QString open_file_name(const QString& caption, const QString& start, const QString& filters,
                                   int& filter_index) = 0;
    virtual QStringList open_file_names(const QString& caption, const QString& start, const QString& filters,
                                        int& filter_index) = 0;
    virtual QString save_file_name(const QString& caption, const QString& start, const QString& filters,
                                   int& filter_index) = 0;
    virtual QString folder_name(const QString& caption, const QString& start) = 0;
};

// The installed service (the Qt dialogs unless another was installed), reached only outside a draw:
// while something is drawn (foundation/drawing_scope.h) no dialog opens, its text goes to the
// message board and it is answered as cancelled (OK for a plain message).
user_dialogs& dialogs();
// A new service that shows Qt's dialogs; its password box is shown through run_modal.
std::unique_ptr<user_dialogs> make_window_dialogs();
// How many message boxes were asked for so far (also those sent to the board while drawing): a
// caller that would add a reason of its own can tell whether the one it called gave one.
uint64_t message_boxes_shown();
// Installs a service and returns the one it replaces.
std::unique_ptr<user_dialogs> install_user_dialogs(std::unique_ptr<user_dialogs> service);

// The plain message box with an OK button and the application's title.
void show_message(const QString& text);
bool ask_yes_no(const QString& text, const QString& caption = QString());

// Qt's "description (pattern pattern)" filter list from the system's "description|pattern;pattern|..." form.
QStringList qt_filters(const QString& filters);
