#include "engine/gui_hand_over.h"

#include "engine/short_time_slices.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <immintrin.h>

namespace {

const QEvent::Type call_event = QEvent::Type(QEvent::registerEventType());

// How long the worker looks for the end of its call before it sleeps, and the GUI thread for the
// worker's next call before it goes back to its event loop. A call of the fit is one iteration,
// a few microseconds, and the worker's next call follows at once, so on a machine with a core
// free a run of calls wakes neither thread; a longer call (window updates) finds the worker
// asleep, and a late call finds the GUI thread in its event loop. On a single core the other
// thread cannot go on while this one looks, so there neither looks. The worker's look covers an
// iteration with some room; looking longer, it held its core through calls it then slept in
// anyway, and on a busy machine lost the core for milliseconds in return.
constexpr std::chrono::microseconds worker_look{50};
constexpr std::chrono::microseconds gui_look{20};
// After waking the worker the GUI thread looks a little longer, for the worker to be put on a core.
constexpr std::chrono::microseconds gui_look_after_wake{60};
// A look in vain, or one that found the other thread late, having lost its own core meanwhile,
// means that the threads wait for cores: every core is taken. A thread woken then is put on the
// core of the thread that woke it, where a look only delays it, and a thread that looks is taken
// off its core for milliseconds. So a thread looks no more for this many calls after such a look,
// twice as many after each further one, up to the most; a look that finds the other thread in
// time starts again from the fewest.
constexpr int fewest_calls_without_look = 1;
constexpr int most_calls_without_look = 64;
// Looks at the condition this many times, with a pause between looks, before reading the clock
// again: a clock read at every look made a hand-over several times slower here.
constexpr int looks_per_clock_read = 64;

// Looks until the condition holds or the time is over; whether the condition held in time.
template <class Condition>
bool look_for(Condition condition, std::chrono::microseconds longest)
{
    const auto end = std::chrono::steady_clock::now() + longest;
    for (;;) {
        for (int k = 0; k < looks_per_clock_read; ++k) {
            if (condition())
                return std::chrono::steady_clock::now() < end;
            _mm_pause();
        }
        if (std::chrono::steady_clock::now() >= end)
            return false;
    }
}

}  // namespace

void gui_hand_over::run_call(void (*function)(void*), void* object)
{
    static thread_local const short_time_slices worker_slices;
    pending_function = function;
    pending_object = object;
    const uint32_t call = requested.load(std::memory_order_relaxed) + 1;
    requested.store(call);
    const auto call_served = [this, call] { return served.load(std::memory_order_acquire) == call; };
    // Paired with the GUI thread's end of looking: either it sees this call, or this sees that it
    // no longer looks and wakes its event loop. Then the GUI thread may be put on this core, and
    // this thread sleeps at once to leave it the core.
    if (!looking.load())
        QCoreApplication::postEvent(this, new QEvent(call_event));
    else if (worker_pacing.may_look()) {
        const bool in_time = look_for(call_served, worker_look);
        worker_pacing.note(in_time);
        if (in_time)
            return;
    }
    // Paired with the GUI thread's end of the call: either this sees the call served, or the GUI
    // thread sees this asleep and wakes it.
    worker_asleep.store(true);
    while (served.load() != call)
        served.wait(call - 1);
    worker_asleep.store(false);
}

bool gui_hand_over::event(QEvent* event)
{
    if (event->type() != call_event)
        return QObject::event(event);
    serve();
    return true;
}

void gui_hand_over::serve()
{
    if (calling)
        return;
    static const bool single_core = QThread::idealThreadCount() <= 1;
    const auto slice_end = std::chrono::steady_clock::now() + serving_slice;
    const auto next_call_or_end = [this] {
        return finished.load(std::memory_order_relaxed) ||
               requested.load(std::memory_order_acquire) != served.load(std::memory_order_relaxed);
    };
    uint32_t call = requested.load();
    while (call != served.load(std::memory_order_relaxed)) {
        calling = true;
        pending_function(pending_object);
        calling = false;
        // Not looking: the worker's next call is posted behind the events that wait.
        const bool look = !single_core && std::chrono::steady_clock::now() < slice_end && gui_pacing.may_look();
        // Looking from before the call ends until no call comes, so that the worker finds the GUI
        // thread looking whenever it will serve the next call at once.
        looking.store(look);
        served.store(call);
        const bool woke = worker_asleep.load();
        if (woke)
            served.notify_one();
        if (look) {
            const bool in_time = look_for(next_call_or_end, woke ? gui_look_after_wake : gui_look);
            gui_pacing.note(in_time);
            if (in_time && !finished.load(std::memory_order_relaxed)) {
                call = requested.load();
                continue;
            }
        }
        // Paired with the worker's request: either that sees the GUI thread no longer looking, or
        // this sees the call.
        looking.store(false);
        call = requested.load();
    }
}

bool gui_hand_over::look_pacing::may_look()
{
    if (calls_without_look == 0)
        return true;
    --calls_without_look;
    return false;
}

void gui_hand_over::look_pacing::note(bool in_time)
{
    if (in_time) {
        calls_without_look_after_late_look = fewest_calls_without_look;
        return;
    }
    calls_without_look = calls_without_look_after_late_look;
    calls_without_look_after_late_look = std::min(2 * calls_without_look_after_late_look, most_calls_without_look);
}
