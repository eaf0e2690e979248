/*
 * Measures time and waits through one replaceable tick source. my_gettickcount folds the source's
 * 32-bit readings into a 64-bit total. Each Delay becomes an end moment on that scale, and
 * wait_until hands the remaining time to the source until none is left or application_terminated
 * is set. The counters and that flag are globals, so a wait started by an event handler inside
 * another wait works on the same values. Dates come from a separate replaceable function.
 */
#include "foundation/timing.h"

#include "foundation/running_work.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <climits>
#include <optional>
#include <thread>

#include <time.h>

uint32_t last_gettickcount_value = 0;
int64_t total_system_ticks = 0;
int64_t time_marker = 0;
bool application_terminated = false;

namespace {

class platform_tick_source final : public tick_source {
public:
    uint32_t ticks() override
    {
        timespec now{};
        clock_gettime(CLOCK_BOOTTIME, &now);
        // Computed in 64 bits and then cut to 32, which makes the wrap: 4294968 s are 4294968000
        // ms and come out as 704.
        return uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
    }

    bool handle_events(int64_t ms) override
    {
        if (!QCoreApplication::instance()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return true;
        }
        // QCoreApplication::exit ends every running event loop, this one included, and makes new
        // ones return at once until the application's own loop has returned. A handler that sets
        // application_terminated ends the loop once the events at hand are handled.
        QEventLoop loop;
        // Tells the two ways out of the loop apart: it stays false when something other than the
        // timer ended the loop, which wait_until takes as the order to quit.
        bool timed_out = false;
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
            if (application_terminated)
                loop.quit();
        });
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            timed_out = true;
            loop.quit();
        });
        // QTimer takes an int, so a longer wait is cut to INT_MAX ms; wait_until then asks again
        // for the rest.
        timer.start(int(std::min<int64_t>(ms, INT_MAX)));
        loop.exec();
        return timed_out;
    }
};

std::unique_ptr<tick_source>& installed_tick_source()
{
    static std::unique_ptr<tick_source> source = std::make_unique<platform_tick_source>();
    return source;
}

// Once the application's own loop has ended, later waits (during shut-down) return at once too.
void watch_application_quit()
{
    // Remembers the application already connected, so that repeated waits add no further
    // connections. The pointer turns null when that application is destroyed, and a later one is
    // connected anew.
    static QPointer<QCoreApplication> watched;
    QCoreApplication* const application = QCoreApplication::instance();
    if (!application || watched == application)
        return;
    watched = application;
    QObject::connect(application, &QCoreApplication::aboutToQuit, [] { application_terminated = true; });
}

void wait_until(int64_t end)
{
    watch_application_quit();
    // A wait that no caller named still keeps out what would replace the work around it.
    std::optional<running_work> unnamed;
    if (running_work_name().isEmpty() && QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread())
        unnamed.emplace(QStringLiteral("a wait"));
    // The end is a fixed moment and the rest is measured again after each round, so time spent in
    // slow handlers counts towards the wait and a round that ends early is made up.
    int64_t remaining = end - my_gettickcount();
    while (remaining > 0 && !application_terminated) {
        if (!installed_tick_source()->handle_events(remaining))
            application_terminated = true;
        remaining = end - my_gettickcount();
    }
}

}  // namespace

void tick_source::sleep(int64_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool manual_tick_source::handle_events(int64_t ms)
{
    // The handlers still see the old time; the counter moves only after them. With now at 0,
    // Delay(5000) takes one round and leaves now at 5000.
    QCoreApplication::processEvents();
    now += uint32_t(ms);
    if (moved)
        moved();
    return true;
}

void manual_tick_source::sleep(int64_t ms)
{
    now += uint32_t(ms);
    if (moved)
        moved();
}

std::unique_ptr<tick_source> install_tick_source(std::unique_ptr<tick_source> source)
{
    // After the swap the parameter holds the former source, which passes to the caller. The new
    // one must not be null, as the next reading dereferences it. last_gettickcount_value is left
    // alone, so a source that starts below it counts as wrapped.
    std::swap(installed_tick_source(), source);
    return source;
}

int64_t my_gettickcount()
{
    const uint32_t now = installed_tick_source()->ticks();
    // A reading below the last one means that the counter wrapped once: from 4294967290 to 10 adds
    // 10 + 4294967296 - 4294967290 = 16 ms.
    if (now >= last_gettickcount_value)
        total_system_ticks += now - last_gettickcount_value;
    else
        total_system_ticks += int64_t(now) + (int64_t(1) << 32) - last_gettickcount_value;
    last_gettickcount_value = now;
    return total_system_ticks;
}

void Delay(int32_t ms)
{
    if (ms > 0)
        wait_until(my_gettickcount() + ms);
}

void Delay(int32_t ms, const running_work&)
{
    Delay(ms);
}

void handle_pending_events(const running_work&, pending_events which)
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(which == pending_events::all ? QEventLoop::AllEvents
                                                                 : QEventLoop::ExcludeUserInputEvents);
}

void sleep_without_events(int32_t ms)
{
    if (ms > 0)
        installed_tick_source()->sleep(ms);
}

int64_t ms_since_last_time_marker()
{
    return my_gettickcount() - time_marker;
}

void Delay_since_last_time_marker(int32_t ms)
{
    // The marker itself is not moved. With the marker at 1000, ms at 500 and the count at 1200,
    // the wait lasts 300 ms.
    wait_until(time_marker + ms);
}

void Delay_since_last_time_marker(int32_t ms, const running_work&)
{
    Delay_since_last_time_marker(ms);
}

namespace {

std::function<QDateTime()>& installed_date_time_source()
{
    static std::function<QDateTime()> source;
    return source;
}

}  // namespace

QDateTime current_date_time()
{
    const auto& source = installed_date_time_source();
    // An empty function is a valid state and means the wall clock, so handing back what
    // install_date_time_source returned restores the former state.
    return source ? source() : QDateTime::currentDateTime();
}

std::function<QDateTime()> install_date_time_source(std::function<QDateTime()> source)
{
    std::swap(installed_date_time_source(), source);
    return source;
}
