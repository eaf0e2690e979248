#pragma once

// Runs the calls of one worker thread on the GUI thread, one at a time, each waited for by the
// worker. A call reaches the GUI thread as a posted event, which wakes its event loop; after a
// call the GUI thread looks for the worker's next one for some microseconds and otherwise goes
// back to its event loop at once (after 2 ms of calls in any case), so it never sleeps waiting for
// the worker. The worker looks for the end of its call for a little longer, then sleeps on a futex
// and is woken by the GUI thread when the call has run. Neither side waits for the scheduler to
// give both threads a core at once.
//
// A call runs only inside the event that delivers it or inside the GUI thread's look after a
// call; events served within a call (a call may serve pending events) run no further call.

#include <QObject>

#include <atomic>
#include <cstdint>

class gui_hand_over : public QObject {
public:
    // Created on the GUI thread.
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
    // Set by the worker before it counts the call as requested.
    void (*pending_function)(void*) = nullptr;
    void* pending_object = nullptr;
    bool calling = false;
};
