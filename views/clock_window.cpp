/*
 * Measures elapsed time as the difference of two my_gettickcount readings and shows it in a small
 * window. start() takes the first reading, stop() the second, and Timer1 refreshes the label once
 * a second in between. Both the refresh and stop() overwrite stopped_time_msec, so during a run it
 * holds the elapsed time computed last.
 */
#include "views/clock_window.h"

#include "foundation/number_text.h"
#include "foundation/timing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TClock::TClock(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setWindowTitle(QStringLiteral("Clock"));
    the_time = new QLabel(QStringLiteral("0.000 s"), this);
    Start_button = new QPushButton(QStringLiteral("Start"), this);
    Stop_button = new QPushButton(QStringLiteral("Stop"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Start_button);
    buttons->addWidget(Stop_button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(the_time);
    layout->addLayout(buttons);
    connect(Start_button, &QPushButton::clicked, this, [this] { start(); });
    connect(Stop_button, &QPushButton::clicked, this, [this] { stop(); });
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void TClock::start()
{
    the_time->setText(QStringLiteral("Running ..."));
    start_time_msec = my_gettickcount();
    Timer1.start();
}

void TClock::stop()
{
    // A second stop() leaves stop_time_msec alone, so the label shows the same duration again.
    if (Timer1.isActive()) {
        Timer1.stop();
        stop_time_msec = my_gettickcount();
    }
    the_time->setText(stopped_time_text());
}

QString TClock::time_since_start_in_secs()
{
    stopped_time_msec = milliseconds_since_start();
    return seconds_text(stopped_time_msec);
}

QString TClock::seconds_text(int64_t milliseconds)
{
    // Dividing in double before narrowing keeps counts above 16777216 ms, about 4.7 hours, from
    // being rounded first; 1500 gives 1.50 s.
    return single_to_string(float(double(milliseconds) / 1000.0), 10, 2) + QStringLiteral(" s");
}

float TClock::time_in_secs() const
{
    return float(double(milliseconds_since_start()) / 1000.0);
}

int64_t TClock::milliseconds_since_start() const
{
    // Keeps growing after stop(), since the stop time is not consulted.
    return my_gettickcount() - start_time_msec;
}

QString TClock::stopped_time_text()
{
    stopped_time_msec = stop_time_msec - start_time_msec;
    return single_to_string(stopped_time_in_secs(), 6, 3);
}

float TClock::stopped_time_in_secs() const
{
    return float(double(stopped_time_msec) / 1000.0);
}

void TClock::Timer1Timer()
{
    the_time->setText(time_since_start_in_secs());
}
