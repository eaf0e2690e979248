#pragma once

// Runs the calls of one worker thread on the GUI thread, one at a time, each waited for by the
// worker. After a call the GUI thread looks for the worker's next one for some microseconds and
// otherwise goes back to its event loop at once (after 2 ms of calls in any case), so it never
// sleeps waiting for the worker; a call that does not find it looking is posted as an event,
// which wakes its event loop. A worker whose call finds the GUI thread looking looks for the end
// of the call for a little longer; one that has posted its call, or looked in vain, sleeps on a
// futex and is woken by the GUI thread when the call has run. When every core is taken a look
// finds nothing (the other thread waits for a core), and the GUI thread then looks after fewer
// calls, so that the threads hand the core to each other instead of waiting for the scheduler,
// and both threads ask for short time slices, so that a thread woken is soon on a core.
//
// A call runs only inside the event that delivers it or inside the GUI thread's look after a
// call; events served within a call (a call may serve pending events) run no further call.

#include "engine/short_time_slices.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <cstdint>

class gui_hand_over : public QObject {
public:
    // The longest the GUI thread serves calls one after the other before it goes back to its event
    // loop, so that paints, timers and menu items run while a worker's calls come without pause.
    static constexpr std::chrono::milliseconds serving_slice{2};

    // Created and destroyed on the GUI thread.
    explicit gui_hand_over(QObject* parent = nullptr) : QObject(parent) {}

    // Called on the worker: runs the call on the GUI thread and returns once it has run.
    template <class Call>
    void run(Call& call)
    {
        run_call([](void* object) { (*static_cast<Call*>(object))(); }, &call);
    }

    // Called on the worker after its last call: the GUI thread looks for no further one.
    void finish() { finished.store(true); }

    // Whether the GUI thread is inside a call now (serving events from within it): the worker
    // cannot end before the call has.
    bool in_call() const { return calling; }

protected:
    bool event(QEvent* event) override;

private:
    void run_call(void (*function)(void*), void* object);
    // On the GUI thread: runs the pending calls, and looks for the next as long as they come.
    void serve();

    std::atomic<uint32_t> requested{0};
    std::atomic<uint32_t> served{0};
    // Whether the GUI thread looks for a call, so that the worker need not post an event.
    std::atomic<bool> looking{false};
    std::atomic<bool> finished{false};
    // Whether the worker sleeps, or is about to, until its call has run.
    std::atomic<bool> worker_asleep{false};
    // Set by the worker before it counts the call as requested.
    void (*pending_function)(void*) = nullptr;
    void* pending_object = nullptr;
    bool calling = false;

    // How often one thread looks for the other: after a look that found it late or not at all,
    // the next calls go without a look.
    class look_pacing {
    public:
        // Whether to look at this call.
        bool may_look();
        // Notes whether the look found the other thread in time.
        void note(bool in_time);

    private:
        int calls_without_look = 0;
        int calls_without_look_after_late_look = 1;
    };
    look_pacing worker_pacing;  // used by the worker only
    look_pacing gui_pacing;     // used by the GUI thread only
    // The GUI thread has short slices while the hand-over lives, the worker from its first call on.
    short_time_slices gui_slices;
};
