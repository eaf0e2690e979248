#pragma once

// The stopwatch window ("Clock"): the engine main window owns one and runs it during every fit, so
// that the fit's stop tests and status texts can tell elapsed times. Times come from my_gettickcount,
// read on the GUI thread only; the three stored millisecond values are atomics so that another
// thread may read them safely. Only the GUI thread touches the label and the timer.

#include "views/status_views.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstdint>

class QLabel;
class QPushButton;

class TClock : public QWidget, public view_stopwatch {
    Q_OBJECT

public:
    explicit TClock(QWidget* owner = nullptr);

    // "Running ...", the start time taken, the timer on.
    void start();
    // With the timer on: the timer off and the stop time taken; in any case the label shows
    // stopped_time_in_secs.
    void stop();
    // The time since the start (kept as the stopped time) in seconds, width 10, 2 decimals, " s".
    QString time_since_start_in_secs();
    // The seconds since the start; changes nothing.
    float time_in_secs() const;
    // The milliseconds since the start; changes nothing.
    int64_t milliseconds_since_start() const;
    // Milliseconds in the form of time_since_start_in_secs.
    static QString seconds_text(int64_t milliseconds);
    int64_t stopped_time_milliseconds() const { return stopped_time_msec; }
    // Stop minus start (kept as the stopped time) in seconds, width 6, 3 decimals.
    QString stopped_time_text();

    // ---- view_stopwatch ----
    bool running() const override { return Timer1.isActive(); }
    float stopped_time_in_secs() const override;

    QPushButton* Start_button = nullptr;
    QPushButton* Stop_button = nullptr;
    QLabel* the_time = nullptr;
    QTimer Timer1;

private:
    void Timer1Timer();

    std::atomic<int64_t> start_time_msec{0};
    std::atomic<int64_t> stop_time_msec{0};
    std::atomic<int64_t> stopped_time_msec{0};
};
