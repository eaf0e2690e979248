#include "engine/gui_hand_over.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <memory>

namespace {

// Busy for the time given: long enough for the other thread to stop watching and sleep.
void busy_for(std::chrono::microseconds time)
{
    const auto until = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < until) {
    }
}

// A worker making its calls, some fast one after the other, some after a pause, some slow; each
// call records on which thread it ran and whether it ran inside another.
struct caller {
    gui_hand_over hand_over;
    int calls_run = 0;
    int off_gui_thread = 0;
    int depth = 0, deepest = 0;
    int returned_early = 0;

    void make_calls(int count)
    {
        for (int k = 1; k <= count; ++k) {
            auto call = [this, k] {
                if (QThread::currentThread() != QCoreApplication::instance()->thread())
                    ++off_gui_thread;
                deepest = std::max(deepest, ++depth);
                ++calls_run;
                // Events served inside a call run no further call.
                QCoreApplication::processEvents();
                if (k % 25 == 0)
                    busy_for(std::chrono::milliseconds(3));
                --depth;
            };
            hand_over.run(call);
            if (calls_run != k)
                ++returned_early;
            if (k % 40 == 0)
                busy_for(std::chrono::milliseconds(1));
        }
    }
};

TEST(gui_hand_over, every_call_runs_once_on_the_gui_thread_before_the_worker_goes_on)
{
    caller c;
    std::unique_ptr<QThread> worker(QThread::create([&c] { c.make_calls(200); }));
    worker->start();
    while (!worker->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker->wait();
    EXPECT_EQ(c.calls_run, 200);
    EXPECT_EQ(c.off_gui_thread, 0);
    EXPECT_EQ(c.returned_early, 0);
    EXPECT_EQ(c.deepest, 1);
}

}  // namespace
