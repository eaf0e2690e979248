#pragma once

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <memory>

// Time-outs and waits of the main thread. Waiting never blocks the user interface: Delay keeps
// the application's events flowing and ends as soon as the application is told to quit.
//
// This is the one place where work lets the event loop run (besides the modal dialogs). While the
// events run, the user's clicks and the timers may reach anything, so work that waits announces
// itself first as a running_work that holds what it uses, and hands it to the wait: Delay(ms, work)
// or handle_pending_events(work). A Delay without a work, which only a wait that uses nothing of
// the model may call, is announced as "a wait" unless a work is running already.
//
// Every time comes from the installed tick_source: the platform's millisecond counter in the
// program, a manual_tick_source in tests, so that long waits and retries run instantly and exactly.

// The platform's 32-bit tick count at the last call of my_gettickcount.
extern uint32_t last_gettickcount_value;
// The running 64-bit millisecond count that my_gettickcount returns.
extern int64_t total_system_ticks;
// A counter value stored by the script processor; see Delay_since_last_time_marker.
extern int64_t time_marker;
// Set once the application has been told to quit (its event loops were told to exit, or
// aboutToQuit was emitted); every Delay then returns at once. Tests reset it.
extern bool application_terminated;

class running_work;

class tick_source {
public:
    virtual ~tick_source() = default;
    // The platform's 32-bit millisecond counter, which wraps after 49.7 days.
    virtual uint32_t ticks() = 0;
    // Handles the application's events for at most ms milliseconds (ms > 0). False when the
    // application was told to quit meanwhile.
    virtual bool handle_events(int64_t ms) = 0;
    // Blocks the thread for ms milliseconds without handling any event.
    virtual void sleep(int64_t ms);
};

// A counter that only moves when set or waited on: handle_events handles the pending events
// without waiting and then moves the counter on by the full time.
class manual_tick_source final : public tick_source {
public:
    uint32_t now = 0;
    // Called after each wait moved the counter, so that a test can let things happen meanwhile.
    std::function<void()> moved;

    uint32_t ticks() override { return now; }
    bool handle_events(int64_t ms) override;
    // Moves the counter on by the full time; no event is handled.
    void sleep(int64_t ms) override;
};

// Installs a tick source and returns the one it replaces. Until then the platform's counter
// (milliseconds since boot, suspended time included) is used, with the events handled in a nested
// event loop that a quitting application ends.
std::unique_ptr<tick_source> install_tick_source(std::unique_ptr<tick_source> source);

// 64-bit milliseconds that never wrap, as long as it is called at least once every 49.7 days.
int64_t my_gettickcount();
// Waits ms milliseconds while the application's events are handled; returns at once for ms <= 0
// and as soon as the application is told to quit.
void Delay(int32_t ms);
// As Delay, inside the running work during, which the caller has announced and which holds what
// the caller uses.
void Delay(int32_t ms, const running_work& during);

enum class pending_events { all, without_user_input };
// Handles the events at hand once, without waiting for more, inside the running work during.
// without_user_input leaves clicks and keys queued until the next wait (a label is drawn, a timer
// runs, the user's actions wait for the work's end).
void handle_pending_events(const running_work& during, pending_events which = pending_events::all);
// Blocks the thread for ms milliseconds: no event is handled meanwhile, not even a quit.
void sleep_without_events(int32_t ms);
int64_t ms_since_last_time_marker();
// Waits as Delay does until time_marker + ms; returns at once when that moment has passed.
void Delay_since_last_time_marker(int32_t ms);
void Delay_since_last_time_marker(int32_t ms, const running_work& during);

// The local date and time of the wall clock, as the daily jobs read it; tests install a function
// of their own so that midnight can be met exactly. An empty function restores the clock.
QDateTime current_date_time();
std::function<QDateTime()> install_date_time_source(std::function<QDateTime()> source);
