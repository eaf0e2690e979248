#include "engine/gui_hand_over.h"

#include "engine/short_time_slices.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

#include <unistd.h>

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

// Processor time the calling thread has used.
std::chrono::nanoseconds thread_time()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// While one side works (the GUI thread inside a long call, the worker between two calls), the
// other sleeps instead of looking: its processor time stays a small part of the time waited.
TEST(gui_hand_over, neither_side_burns_a_core_while_the_other_works)
{
    constexpr int calls = 8;
    constexpr auto work = std::chrono::milliseconds(25);
    gui_hand_over hand_over;
    int calls_run = 0;
    std::chrono::nanoseconds worker_time{};
    std::unique_ptr<QThread> worker(QThread::create([&] {
        const auto start = thread_time();
        for (int k = 0; k < calls; ++k) {
            auto call = [&calls_run, work] {
                ++calls_run;
                std::this_thread::sleep_for(work);
            };
            hand_over.run(call);
            std::this_thread::sleep_for(work);
        }
        hand_over.finish();
        worker_time = thread_time() - start;
    }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    const auto gui_start = thread_time();
    worker->start();
    loop.exec();
    const auto gui_time = thread_time() - gui_start;
    worker->wait();
    EXPECT_EQ(calls_run, calls);
    // Each side waited calls x 25 ms = 200 ms, which watching would spend in full; sleeping, a side
    // spends well under 100 us a look, and a quarter of the wait leaves room for the time a busy
    // virtual machine counts to a thread that did not run.
    const auto waited = calls * work;
    EXPECT_LT(worker_time, waited / 4);
    EXPECT_LT(gui_time, waited / 4);
}

// A worker whose calls come without pause leaves the event loop its turn: a timer due at every
// pass of the loop fires between the calls, and the worker goes on until it has fired often (or
// until far more calls have run than that takes, if the loop starves).
TEST(gui_hand_over, the_event_loop_runs_between_calls_that_come_without_pause)
{
    constexpr int wanted_shots = 50;
    constexpr int most_calls = 10'000'000;
    gui_hand_over hand_over;
    std::atomic<int> shots{0};
    int calls_run = 0;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        auto call = [&calls_run] { ++calls_run; };
        while (shots.load() < wanted_shots && calls_run < most_calls)
            hand_over.run(call);
        hand_over.finish();
    }));
    QTimer every_pass;
    every_pass.setInterval(0);
    QObject::connect(&every_pass, &QTimer::timeout, [&shots] { ++shots; });
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    every_pass.start();
    worker->start();
    loop.exec();
    every_pass.stop();
    worker->wait();
    EXPECT_GE(shots.load(), wanted_shots);
}

// Both threads ask for short slices while the hand-over lasts, so that a thread woken is soon on
// a core when all are taken; the GUI thread gets its former slice back afterwards.
TEST(gui_hand_over, both_threads_run_with_short_slices_while_it_lasts)
{
    const pid_t gui_thread = gettid();
    const uint64_t former = short_time_slices::current_slice(gui_thread);
    if (former == 0)
        GTEST_SKIP() << "the scheduler reports no slices";
    uint64_t gui_slice_in_call = 0, worker_slice = 0;
    {
        gui_hand_over hand_over;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            auto call = [&] { gui_slice_in_call = short_time_slices::current_slice(gui_thread); };
            hand_over.run(call);
            worker_slice = short_time_slices::current_slice(gettid());
            hand_over.finish();
        }));
        worker->start();
        while (!worker->isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        worker->wait();
    }
    EXPECT_LT(gui_slice_in_call, former);
    EXPECT_LT(worker_slice, former);
    EXPECT_GT(gui_slice_in_call, 0u);
    EXPECT_GT(worker_slice, 0u);
    EXPECT_EQ(short_time_slices::current_slice(gui_thread), former);
}

}  // namespace
