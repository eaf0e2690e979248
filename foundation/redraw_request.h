#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// Runs a window's redraw routine once in the next turn of the event loop, however often it was
// asked for in this one. Paint events then only show what the last run drew: a routine that sets a
// picture or a text, which asks Qt for the next paint event, no longer runs from that event.
class redraw_request {
public:
    redraw_request(QObject& owner, std::function<void()> routine);
    redraw_request(const redraw_request&) = delete;
    redraw_request& operator=(const redraw_request&) = delete;

    // Schedules the routine unless it is scheduled already.
    void ask();

private:
    QTimer timer_;
};
