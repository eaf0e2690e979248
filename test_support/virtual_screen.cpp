/*
 * Starts an Xvfb server and drives windows on it through an X display of its own. The constructor
 * reads the display number from the server's output and proves it by connecting as a client, with
 * up to three attempts. Input and window searches run xdotool as a separate process with the
 * settings of environment(), while a close request goes out over Xlib. If no attempt succeeds, the
 * constructor does not throw: the server is stopped and failure_ keeps the last reason.
 */
#include "test_support/virtual_screen.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <X11/Xlib.h>

#include <memory>

namespace {

// Limits each single wait, not a whole attempt: starting the process and waiting for its display
// number may take 20 seconds each.
constexpr int tool_limit_ms = 20000;

}  // namespace

virtual_screen::virtual_screen()
{
    // Another server starting at the same moment may take the display this one named: then it
    // ends, or answers no client, and a next one takes the next free display.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The order matters, as connects needs the display_ that start_server sets.
        if (start_server() && connects())
            return;
        // QProcess does not start again while its process runs, so the server has to be gone
        // before the next attempt.
        stop_server();
    }
}

bool virtual_screen::start_server()
{
    // Xvfb writes the display number it took to the descriptor named, here its output. Without
    // -noreset the server starts over whenever its last client leaves (the check below, each
    // xdotool call) and refuses the clients that come meanwhile.
    server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                           QStringLiteral("0"), QStringLiteral("1600x1000x24"),
                                           QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!server_.waitForStarted(tool_limit_ms)) {
        failure_ = QStringLiteral("Xvfb could not be started (make deps installs it): ") + server_.errorString();
        return false;
    }
    const QDeadlineTimer limit(tool_limit_ms);
    // Waits in steps of 100 ms until the line is complete, so that a number arriving in parts is
    // not cut short, and stops early when the server ends.
    while (!server_.canReadLine() && !limit.hasExpired() && server_.state() == QProcess::Running)
        server_.waitForReadyRead(100);
    const QString number = QString::fromLatin1(server_.readLine()).trimmed();
    if (number.isEmpty()) {
        failure_ = QStringLiteral("Xvfb named no display: ") + QString::fromLocal8Bit(server_.readAllStandardError());
        return false;
    }
    // An output of "5" gives the display ":5".
    display_ = u':' + number;
    // Drops the reason left by an earlier attempt.
    failure_.clear();
    return true;
}

bool virtual_screen::connects()
{
    Display* connection = XOpenDisplay(display_.toLatin1().constData());
    if (connection)
        XCloseDisplay(connection);
    // A connection alone proves nothing: if two servers raced for the display, the other one may
    // have answered while this one ended.
    if (connection && server_.state() == QProcess::Running)
        return true;
    failure_ = QStringLiteral("Xvfb on ") + display_ + QStringLiteral(" takes no client: ") +
               QString::fromLocal8Bit(server_.readAllStandardError());
    return false;
}

void virtual_screen::stop_server()
{
    if (server_.state() == QProcess::NotRunning)
        return;
    // A server asked to terminate can remove its lock file and socket; it is killed only when it
    // does not end within the limit.
    server_.terminate();
    if (!server_.waitForFinished(tool_limit_ms))
        server_.kill();
    server_.waitForFinished(tool_limit_ms);
}

virtual_screen::~virtual_screen()
{
    stop_server();
}

QProcessEnvironment virtual_screen::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display_);
    // Replaces a platform such as offscreen set for the test program itself, which a Qt child
    // would otherwise inherit and then open no X window.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

bool virtual_screen::run_xdotool(const QStringList& arguments, QString* output) const
{
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start(QStringLiteral("xdotool"), arguments);
    // Also false when xdotool could not be started; output is then left untouched. After a
    // finished run it is filled even if the exit code reports a failure.
    if (!tool.waitForFinished(tool_limit_ms))
        return false;
    if (output)
        *output = QString::fromLocal8Bit(tool.readAllStandardOutput());
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

QList<uint32_t> virtual_screen::windows_of(qint64 pid, const QString& title) const
{
    QString found;
    // xdotool reads the name as a regular expression, hence the escaping. It matches parts of a
    // title as well, so "Open" also finds "Open file".
    QStringList arguments{QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                          QString::number(pid)};
    // Both the process and the title must match, not either.
    if (!title.isEmpty())
        arguments << QStringLiteral("--all") << QStringLiteral("--name") << QRegularExpression::escape(title);
    // The result is not looked at, so a failed search and one without a match both give an empty
    // list when nothing was printed.
    run_xdotool(arguments, &found);
    QList<uint32_t> windows;
    for (const QString& line : found.split(u'\n', Qt::SkipEmptyParts))
        windows << line.trimmed().toUInt();
    return windows;
}

QString virtual_screen::title_of(uint32_t window) const
{
    QString title;
    run_xdotool({QStringLiteral("getwindowname"), QString::number(window)}, &title);
    return title.trimmed();
}

bool virtual_screen::press(uint32_t window, const QStringList& keys) const
{
    // --sync waits until the focus has moved, so the keys do not reach the window focused before;
    // if focusing fails, no key is sent.
    return run_xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)}) &&
           run_xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50")} + keys);
}

bool virtual_screen::type(uint32_t window, const QString& text) const
{
    return run_xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)}) &&
           run_xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), text});
}

// x and y count from the window's own top left corner. Move and click share one xdotool call, so
// the click follows the move directly.
bool virtual_screen::click(uint32_t window, int x, int y) const
{
    // Without a window manager new windows open on top at the corner: the window comes up first.
    return run_xdotool({QStringLiteral("windowraise"), QString::number(window)}) &&
           run_xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
                        QString::number(x), QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
}

bool virtual_screen::request_close(uint32_t window) const
{
    // The connection lasts for this call only and is closed on each way out.
    const std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(display_.toLatin1().constData()),
                                                                 XCloseDisplay);
    if (!connection)
        return false;
    XEvent event{};
    // Builds the message a window manager sends for its close button, so the program can still ask
    // the user or refuse. Format 32 makes Xlib read the data as longs: the protocol first, then
    // the time.
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(connection.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window. True means
    // only that it was sent, so a test must still wait for the window to go.
    const bool sent = XSendEvent(connection.get(), window, False, NoEventMask, &event) != 0;
    XFlush(connection.get());
    return sent;
}
