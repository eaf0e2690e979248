#include "engine/gui_hand_over.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <chrono>
#include <immintrin.h>

namespace {

const QEvent::Type call_event = QEvent::Type(QEvent::registerEventType());

// How long the worker looks for the end of its call before it sleeps, and the GUI thread for the
// worker's next call before it goes back to its event loop. A call of the fit is one iteration,
// a few microseconds, and the worker's next call follows at once, so on a machine with a core
// free a run of calls wakes neither thread; a longer call (window updates) finds the worker
// asleep, and a late call finds the GUI thread in its event loop. On a single core the other
// thread cannot go on while this one looks, so there neither looks. The worker looks longer: a
// call served from the event loop runs only once the GUI thread has been woken, which on a busy
// machine takes longer than a call, and waking the worker too would double the delay.
constexpr std::chrono::microseconds worker_look{200};
constexpr std::chrono::microseconds gui_look{20};
// The longest the GUI thread serves calls one after the other before it goes back to its event
// loop, so that paints, timers and menu items run while a fit's calls come without pause.
constexpr std::chrono::milliseconds serving_slice{2};

// Looks at the condition this many times, with a pause between looks, before reading the clock
// again: a clock read at every look made a hand-over several times slower here.
constexpr int looks_per_clock_read = 64;

// Looks until the condition holds or the time is over; whether it holds.
template <class Condition>
bool look_for(Condition condition, std::chrono::microseconds longest)
{
    static const bool single_core = QThread::idealThreadCount() <= 1;
    if (single_core)
        return condition();
    const auto end = std::chrono::steady_clock::now() + longest;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        for (int k = 0; k < looks_per_clock_read && !condition(); ++k)
            _mm_pause();
    }
    return true;
}

}  // namespace

void gui_hand_over::run_call(void (*function)(void*), void* object)
{
    pending_function = function;
    pending_object = object;
    const uint32_t call = requested.load(std::memory_order_relaxed) + 1;
    requested.store(call);
    // Paired with the GUI thread's end of looking: either it sees this call, or this sees that it
    // no longer looks and wakes its event loop.
    if (!looking.load())
        QCoreApplication::postEvent(this, new QEvent(call_event));
    const auto call_served = [this, call] { return served.load(std::memory_order_acquire) == call; };
    if (look_for(call_served, worker_look))
        return;
    while (!call_served())
        served.wait(call - 1, std::memory_order_acquire);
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
    const auto slice_end = std::chrono::steady_clock::now() + serving_slice;
    for (;;) {
        const uint32_t call = requested.load();
        if (call != served.load(std::memory_order_relaxed)) {
            calling = true;
            pending_function(pending_object);
            calling = false;
            served.store(call, std::memory_order_release);
            served.notify_one();
        }
        // Not looking now: the worker's next call is posted behind the events that wait.
        if (std::chrono::steady_clock::now() >= slice_end)
            return;
        looking.store(true);
        look_for(
            [this] {
                return finished.load(std::memory_order_relaxed) ||
                       requested.load(std::memory_order_acquire) != served.load(std::memory_order_relaxed);
            },
            gui_look);
        looking.store(false);
        if (requested.load() == served.load(std::memory_order_relaxed))
            return;
    }
}
