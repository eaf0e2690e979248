#pragma once

// Runs the calls of one worker thread on the GUI thread, one at a time, each waited for by the
// worker. The first call of a run of calls reaches the GUI thread as a posted event; after each
// call the GUI thread waits a while for the worker's next one before it goes back to its event
// loop, and the worker waits for the end of its call. Each side waits by looking for a short while
// (the other side's work between two calls is usually shorter than a sleep and a wake) and then
// sleeps on a futex; the side that makes the awaited change wakes a sleeper
// directly, so that neither burns a core nor depends on the scheduler giving both threads a core at
// once. A run of calls goes back to the event loop every 50 ms, so the window's own events are
// served between.
//
// A call runs only inside the event that delivers it or inside the GUI thread's wait after a call;
// events served within a call (a call may serve pending events) run no further call.

#include <QObject>

#include <atomic>
#include <chrono>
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

    // Called on the worker after its last call: the GUI thread waits for no further one.
    void finish();

    // Whether the GUI thread is inside a call now (serving events from within it): the worker
    // cannot end before the call has.
    bool in_call() const { return calling; }

protected:
    bool event(QEvent* event) override;

private:
    void run_call(void (*function)(void*), void* object);
    // On the GUI thread: runs the pending calls, and waits for the next as long as they come.
    void serve();
    // On the GUI thread after a call: waits a while for the worker's next call or its end.
    void wait_for_next_call();
    // On the worker: tells the GUI thread of a change it may be waiting for.
    void signal_gui_thread();

    // What the GUI thread does between calls, read by the worker to decide how to reach it.
    enum gui_state : uint32_t { in_event_loop, looking, asleep };

    std::atomic<uint32_t> requested{0};
    std::atomic<uint32_t> served{0};
    std::atomic<uint32_t> state{in_event_loop};
    // Counted up by the worker at every change the GUI thread waits for (a call, the end): the
    // word the GUI thread sleeps on.
    std::atomic<uint32_t> gui_signals{0};
    // Whether the worker sleeps on `served`, so that the GUI thread wakes it.
    std::atomic<bool> worker_asleep{false};
    std::atomic<bool> finished{false};
    // Set by the worker before it counts the call as requested.
    void (*pending_function)(void*) = nullptr;
    void* pending_object = nullptr;
    bool calling = false;
    // How long each side looks before it sleeps, adapted to how soon the other side answered.
    std::chrono::microseconds worker_look{50};
    std::chrono::microseconds gui_look{50};
};
