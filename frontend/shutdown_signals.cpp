#include "frontend/shutdown_signals.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signal_pipe[2] = {-1, -1};
QPointer<QWidget> closing_window;
QSocketNotifier* notifier = nullptr;
QMetaObject::Connection session_end;

void on_signal(int)
{
    const char byte = 1;
    // Nothing else is safe in a signal handler; a full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &byte, 1);
}

bool requested = false;

void close_window()
{
    requested = true;
    // Each modal window ends its own event loop; a window that refuses to close is left alone.
    for (int i = 0; i < 16; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->close())
            break;
    }
    if (closing_window)
        closing_window->close();
}

}  // namespace

void close_on_shutdown_signals(QWidget& window)
{
    closing_window = &window;
    if (signal_pipe[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signal_pipe) != 0)
            return;
        ::fcntl(signal_pipe[1], F_SETFL, O_NONBLOCK);
        notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read);
        QObject::connect(notifier, &QSocketNotifier::activated, [] {
            char bytes[16];
            [[maybe_unused]] const ssize_t read = ::read(signal_pipe[0], bytes, sizeof bytes);
            close_window();
        });
        struct sigaction action = {};
        action.sa_handler = on_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGINT, &action, nullptr);
    }
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QObject::disconnect(session_end);
        // The desktop asks before the session ends: the window closes and its settings are stored.
        session_end = QObject::connect(application, &QGuiApplication::commitDataRequest, [](QSessionManager&) {
            close_window();
        });
    }
}

bool shutdown_requested()
{
    return requested;
}

void release_shutdown_signals()
{
    if (signal_pipe[0] < 0)
        return;
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    QObject::disconnect(session_end);
    delete notifier;
    notifier = nullptr;
    ::close(signal_pipe[0]);
    ::close(signal_pipe[1]);
    signal_pipe[0] = signal_pipe[1] = -1;
    closing_window = nullptr;
    requested = false;
}
