#include "engine/gui_hand_over.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <chrono>
#include <immintrin.h>
#include <thread>

namespace {

const QEvent::Type call_event = QEvent::Type(QEvent::registerEventType());

// How long the GUI thread watches for the worker's next call, and the worker for the end of its
// call, before they sleep; for the first part of it they look without pause, then they give their
// core to others between looks. On a single core the other thread can only go on while this one
// gives its core away, so there every look follows a yield: handing the core over directly costs
// far less than a sleep and a wake through the event loop.
constexpr std::chrono::microseconds gui_watch{300};
constexpr std::chrono::microseconds worker_watch{2000};
constexpr std::chrono::microseconds busy_watch{50};
// The longest the GUI thread serves calls one after the other before it goes back to its event
// loop: a worker whose calls never end would otherwise keep the window from its input (Stop).
constexpr std::chrono::milliseconds serving_slice{50};

// Looks at the condition this many times, with a pause between looks, before reading the clock
// again: a clock read at every look made a hand-over several times slower here.
constexpr int looks_per_clock_read = 64;

// Watches until the condition holds or the time is over; whether it holds.
template <class Condition>
bool watch_for(Condition condition, std::chrono::microseconds longest)
{
    static const std::chrono::microseconds busy =
        QThread::idealThreadCount() > 1 ? busy_watch : std::chrono::microseconds{0};
    const auto start = std::chrono::steady_clock::now();
    while (!condition()) {
        const auto waited = std::chrono::steady_clock::now() - start;
        if (waited >= longest)
            return false;
        if (waited >= busy) {
            std::this_thread::yield();
            continue;
        }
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
    // Paired with the GUI thread's end of watching: either it sees this call, or this sees that
    // it no longer watches.
    if (!watching.load())
        QCoreApplication::postEvent(this, new QEvent(call_event));
    if (!watch_for([this, call] { return served.load(std::memory_order_acquire) == call; }, worker_watch))
        while (served.load(std::memory_order_acquire) != call)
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
        // Not watching now: the worker's next call is posted behind the events that wait.
        if (std::chrono::steady_clock::now() >= slice_end)
            return;
        watching.store(true);
        watch_for(
            [this] {
                return finished.load(std::memory_order_relaxed) ||
                       requested.load(std::memory_order_acquire) != served.load(std::memory_order_relaxed);
            },
            gui_watch);
        watching.store(false);
        if (requested.load() == served.load(std::memory_order_relaxed))
            return;
    }
}
