// The line simulator of the demonstration installation, built beside the operator program and
// started by it as a module. Its base folder comes from "tovra_path.ini" beside it.

#include "coating_line/product_folders.h"
#include "foundation/user_dialogs.h"
#include "frontend/line_simulator/line_simulator.h"
#include "frontend/module_processes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <cstdio>

namespace {

// Messages go to the error output; questions are answered with Cancel.
class console_dialogs final : public user_dialogs {
public:
    // Title, buttons and icon are ignored. The call returns at once, so a question cannot hold up
    // the cycles.
    dialog_answer message_box(const QString& text, const QString&, dialog_buttons, dialog_icon) override
    {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return dialog_answer::cancel;
    }
    bool input_box(const QString&, const QString&, QString&) override { return false; }
    bool password_box(const QString&, const QString&, QString&) override { return false; }
    QString open_file_name(const QString&, const QString&, const QString&, int&) override { return {}; }
    QStringList open_file_names(const QString&, const QString&, const QString&, int&) override { return {}; }
    QString save_file_name(const QString&, const QString&, const QString&, int&) override { return {}; }
    QString folder_name(const QString&, const QString&) override { return {}; }
};

}  // namespace

// Returns 2 for a bad command line, 1 when "--stop" could not end all instances, and 0 otherwise.
int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    line_simulator_options options;
    QString reason;
    if (!parse_line_simulator_options(QCoreApplication::arguments(), options, reason)) {
        std::fprintf(stderr,
                     "tovra_line_simulator: %s\nOptions: --seed N, --cycles N, --interval MS, --no-heartbeat, "
                     "--ignore-sigterm, --switch-product NAME, --stop\n",
                     reason.toLocal8Bit().constData());
        return 2;
    }
    const QString executable = QCoreApplication::applicationFilePath();
    // Done before the base folder is looked up, which stopping does not need. end_instances()
    // leaves out the calling process, so this one lives to report the outcome.
    if (options.stop)
        return module_processes().end_instances(executable) ? 0 : 1;
    // SIGTERM then has no effect, and end_instances() has to wait out its time and use SIGKILL.
    if (options.ignore_sigterm)
        std::signal(SIGTERM, SIG_IGN);
    // Installed before the base folder is looked up, so that a message raised there already goes
    // to the error output.
    install_user_dialogs(std::make_unique<console_dialogs>());
    get_tovra_path(executable);

    const QString heartbeat = tovra_file(QStringLiteral("live_signals/") +
                                         heartbeat_name(QFileInfo(executable).fileName()) + QStringLiteral(".alv"));
    line_simulator simulator(options, heartbeat);
    QElapsedTimer clock;
    clock.start();
    // The pause comes on top of the cycle's own work. The heartbeat is looked at once per cycle,
    // so an interval of 15000 ms stretches it to at least 15 s.
    for (int64_t cycle = 0; options.cycles == 0 || cycle < options.cycles; ++cycle) {
        simulator.beat(clock.elapsed());
        simulator.cycle();
        QThread::msleep(ulong(options.interval_ms));
    }
    return 0;
}
