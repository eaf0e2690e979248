#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"

#include "foundation/foundation_startup.h"
#include "foundation/message_board.h"
#include "foundation/modal_dialog.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "test_support/temporary_home.h"
#include "views/report_w.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

// Taken by the leak checker when the executable is built with one: the font configuration library
// keeps caches that it never frees.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

namespace {

class answering_dialogs final : public user_dialogs {
public:
    dialog_answer message_box(const QString&, const QString&, dialog_buttons buttons, dialog_icon) override
    {
        switch (buttons) {
        case dialog_buttons::ok:
        case dialog_buttons::ok_cancel: return dialog_answer::ok;
        case dialog_buttons::yes_no: return yes_to_questions ? dialog_answer::yes : dialog_answer::no;
        case dialog_buttons::abort_retry:
        case dialog_buttons::abort_retry_ignore: return dialog_answer::abort;
        default: return dialog_answer::cancel;
        }
    }
    bool input_box(const QString&, const QString&, QString& value) override
    {
        if (input_answer.isEmpty())
            return false;
        value = input_answer;
        return true;
    }
    bool password_box(const QString& caption, const QString& prompt, QString& value) override
    {
        return input_box(caption, prompt, value);
    }
    QString open_file_name(const QString&, const QString&, const QString&, int&) override { return {}; }
    QStringList open_file_names(const QString&, const QString&, const QString&, int&) override { return {}; }
    QString save_file_name(const QString&, const QString&, const QString&, int&) override { return {}; }
    QString folder_name(const QString&, const QString&) override { return {}; }

    QString input_answer;
    bool yes_to_questions = false;
};

answering_dialogs* the_dialogs = nullptr;

QString input_folder()
{
    static const QTemporaryDir folder;
    return folder.path();
}

}  // namespace

void start_fuzz_environment(int& argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The home and the input files in memory when the system offers a memory file system: many
    // readers and writers sync what they write, which on a disk cost more than the whole input.
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        setenv("TMPDIR", "/dev/shm", 0);
    static const temporary_home home;
    // Never destroyed: Qt's own per-thread data made while it runs (the graphics contexts') is gone
    // before an application destroyed at exit would clean it up.
    static QApplication* const application = new QApplication(argc, argv);
    (void)application;
    auto service = std::make_unique<answering_dialogs>();
    the_dialogs = service.get();
    install_user_dialogs(std::move(service));
    start_foundation();
    install_report_window();
    // Retries and waits of the readers pass at once.
    install_tick_source(std::make_unique<manual_tick_source>());
    install_modal_runner([](QDialog& dialog) {
        dialog.accept();
        return int(QDialog::Accepted);
    });
}

void end_fuzz_input()
{
    // The window system's events too (a window shown or hidden queues its exposure), which would
    // otherwise pile up for the whole run: only an event loop delivers them. Timers and sockets
    // are left to the waits of the program, as the input's own work.
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers | QEventLoop::ExcludeSocketNotifiers);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Hidden again as the process starts it: a board that an input showed would be drawn, and
    // take the lines that go to a visible board only, for every input after it. A board without a
    // line is left as it is: clearing makes its text document anew.
    if (message_board) {
        if (!message_board->lines().isEmpty())
            message_board->clear();
        message_board->hide();
    }
}

void answer_input_boxes_with(const QString& text)
{
    the_dialogs->input_answer = text;
}

void answer_questions_with_yes(bool yes)
{
    the_dialogs->yes_to_questions = yes;
}

QString fuzz_input_file(const uint8_t* data, size_t size, const QString& file_name)
{
    const QString path = input_folder() + u'/' + file_name;
    write_fuzz_file(path, data, size);
    return path;
}

void write_fuzz_file(const QString& path, const uint8_t* data, size_t size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // Written in one call: a buffer would cost more than the write of a small input.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        std::abort();
}

QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

fuzz_choice pick_kind(const uint8_t* data, size_t size, int32_t choices)
{
    if (size == 0)
        return {0, data, 0};
    return {int32_t(data[0] % choices), data + 1, size - 1};
}
