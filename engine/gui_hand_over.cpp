#include "engine/gui_hand_over.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <immintrin.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const QEvent::Type call_event = QEvent::Type(QEvent::registerEventType());

// How long a side looks for the other's change before it sleeps. The look grows while the change
// comes within it, up to the time of a simplex step's evaluations on a loaded machine, so that a
// run of short calls passes without sleeps; it shrinks while the change comes later, since on a
// machine whose cores are all taken a side that looks keeps the other from a core. On a single
// core the other side can only go on while this one sleeps, so there it sleeps at once.
constexpr std::chrono::microseconds longest_look{200};
constexpr std::chrono::microseconds shortest_look{5};
// The longest the GUI thread sleeps waiting for the worker's next call before it goes back to its
// event loop; a call that comes later is posted.
constexpr std::chrono::milliseconds gui_sleep{2};
// The longest the GUI thread serves calls one after the other before it goes back to its event
// loop: a worker whose calls never end would otherwise keep the window from its input (Stop).
constexpr std::chrono::milliseconds serving_slice{50};

// Looks at the condition this many times, with a pause between looks, before reading the clock
// again: a clock read at every look made a hand-over several times slower.
constexpr int looks_per_clock_read = 64;

// Looks for the condition until it holds or the look is over; whether it holds. The look is
// doubled after a success and halved after a failure, within the bounds above.
template <class Condition>
bool look_for(Condition condition, std::chrono::microseconds& look)
{
    static const bool several_cores = QThread::idealThreadCount() > 1;
    if (!several_cores)
        return condition();
    const auto end = std::chrono::steady_clock::now() + look;
    for (;;) {
        for (int k = 0; k < looks_per_clock_read; ++k) {
            if (condition()) {
                look = std::min(2 * look, longest_look);
                return true;
            }
            _mm_pause();
        }
        if (std::chrono::steady_clock::now() >= end) {
            const bool holds = condition();
            look = holds ? look : std::max(look / 2, shortest_look);
            return holds;
        }
    }
}

// Sleeps while the word holds the value, at most the time given (none: without limit). Returns
// early when woken, when the word has another value already, and on a signal.
void futex_wait(std::atomic<uint32_t>& word, uint32_t value, const timespec* longest = nullptr)
{
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, value, longest, nullptr, 0);
}

void futex_wake(std::atomic<uint32_t>& word)
{
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

}  // namespace

void gui_hand_over::run_call(void (*function)(void*), void* object)
{
    pending_function = function;
    pending_object = object;
    const uint32_t call = requested.load(std::memory_order_relaxed) + 1;
    requested.store(call);
    signal_gui_thread();
    const auto call_served = [this, call] { return served.load() == call; };
    if (look_for(call_served, worker_look))
        return;
    // Paired with the GUI thread's store of `served` and its look at this flag: either it sees the
    // flag and wakes this thread, or this sees the call served.
    worker_asleep.store(true);
    while (!call_served())
        futex_wait(served, call - 1);
    worker_asleep.store(false, std::memory_order_relaxed);
}

void gui_hand_over::finish()
{
    finished.store(true);
    signal_gui_thread();
}

void gui_hand_over::signal_gui_thread()
{
    gui_signals.fetch_add(1);
    // Paired with the GUI thread's store of its state: either it sees the change, or this sees
    // where it is.
    switch (state.load()) {
    case in_event_loop:
        if (!finished.load(std::memory_order_relaxed))
            QCoreApplication::postEvent(this, new QEvent(call_event));
        break;
    case asleep:
        futex_wake(gui_signals);
        break;
    default:
        break;
    }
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
        // After the slice the worker's next call is posted behind the events that wait.
        bool slice_over = false;
        if (call != served.load(std::memory_order_relaxed)) {
            calling = true;
            pending_function(pending_object);
            calling = false;
            slice_over = std::chrono::steady_clock::now() >= slice_end;
            // Waiting for the next call begins before the worker can make it, so that it is not
            // posted as well.
            if (!slice_over)
                state.store(looking);
            served.store(call);
            if (worker_asleep.load())
                futex_wake(served);
        }
        if (slice_over)
            return;
        wait_for_next_call();
        if (requested.load() == served.load(std::memory_order_relaxed))
            return;
    }
}

void gui_hand_over::wait_for_next_call()
{
    const auto next_or_end = [this] {
        return finished.load(std::memory_order_relaxed)
               || requested.load(std::memory_order_acquire) != served.load(std::memory_order_relaxed);
    };
    state.store(looking);
    if (!look_for(next_or_end, gui_look)) {
        const auto sleep_end = std::chrono::steady_clock::now() + gui_sleep;
        state.store(asleep);
        for (;;) {
            // Read before the condition: a signal after the read changes the word, so the sleep
            // below returns at once.
            const uint32_t seen = gui_signals.load();
            if (next_or_end())
                break;
            const auto left = sleep_end - std::chrono::steady_clock::now();
            if (left <= std::chrono::steady_clock::duration::zero())
                break;
            const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            const timespec longest{time_t(nanoseconds / 1000000000), long(nanoseconds % 1000000000)};
            futex_wait(gui_signals, seen, &longest);
        }
    }
    // Back to the event loop: from here on the worker posts its calls. The caller looks once more
    // for a call that came before this store.
    state.store(in_event_loop);
}
