#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>

// A virtual X screen of its own (Xvfb on the first free display) for tests that start one of the
// programs as a separate process and use it as a user does: keys and mouse clicks through the X
// server (xdotool), and the close request a desktop sends when the user closes a window.
class virtual_screen {
public:
    virtual_screen();
    ~virtual_screen();
    virtual_screen(const virtual_screen&) = delete;
    virtual_screen& operator=(const virtual_screen&) = delete;

    // Empty when the screen runs; else why it does not.
    const QString& failure() const { return failure_; }
    // The DISPLAY value of the screen.
    QString display() const { return display_; }
    // The environment of a program started on this screen: the caller's, with the X platform.
    QProcessEnvironment environment() const;

    // The visible windows of the process whose title contains title (every one for an empty title).
    QList<uint32_t> windows_of(qint64 pid, const QString& title = {}) const;
    QString title_of(uint32_t window) const;
    // Gives the window the keyboard focus and presses the keys, each an xdotool key name
    // ("alt+o", "Return").
    bool press(uint32_t window, const QStringList& keys) const;
    // Gives the window the keyboard focus and types the text.
    bool type(uint32_t window, const QString& text) const;
    // A left click at (x, y) in the window, raised above the others.
    bool click(uint32_t window, int x, int y) const;
    // WM_DELETE_WINDOW, as a desktop's close button sends it.
    bool request_close(uint32_t window) const;

private:
    bool start_server();
    // True when a client reaches the display and the server still runs.
    bool connects();
    void stop_server();
    bool run_xdotool(const QStringList& arguments, QString* output = nullptr) const;

    QProcess server_;
    QString display_;
    QString failure_;
};
