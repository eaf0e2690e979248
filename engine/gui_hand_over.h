#pragma once

// Runs the calls of one worker thread on the GUI thread, one at a time, each waited for by the
// worker. The first call of a run of calls reaches the GUI thread as a posted event; after each
// call the GUI thread watches for the worker's next one for a short while before it goes back to
// its event loop, and the worker watches for the end of its call for a while before it sleeps.
// Waking a sleeping thread on another core costs more than a whole model evaluation, and the
// worker's calls follow each other closely, so a run of calls wakes neither thread. A run of
// calls goes back to the event loop every 50 ms, so the window's own events are served between.
//
// A call runs only inside the event that delivers it or inside the GUI thread's watch after a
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

    // Called on the worker after its last call: the GUI thread watches for no further one.
    void finish() { finished.store(true); }

    // Whether the GUI thread is inside a call now (serving events from within it): the worker
    // cannot end before the call has.
    bool in_call() const { return calling; }

protected:
    bool event(QEvent* event) override;

private:
    void run_call(void (*function)(void*), void* object);
    // On the GUI thread: runs the pending calls, and watches for the next as long as they come.
    void serve();

    std::atomic<uint32_t> requested{0};
    std::atomic<uint32_t> served{0};
    // Whether the GUI thread watches for a call, so that the worker need not post an event.
    std::atomic<bool> watching{false};
    std::atomic<bool> finished{false};
    // Set by the worker before it counts the call as requested.
    void (*pending_function)(void*) = nullptr;
    void* pending_object = nullptr;
    bool calling = false;
};
