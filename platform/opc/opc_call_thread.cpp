/*
 * Feeds a queue, guarded by one mutex, to a single worker that sleeps on a condition variable
 * while nothing is queued.
 */
#include "platform/opc/opc_call_thread.h"

opc_call_thread::opc_call_thread() : thread_([this] { work(); }) {}

opc_call_thread::~opc_call_thread()
{
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    job_given_.notify_one();
    thread_.join();
}

void opc_call_thread::run(std::function<void()> job)
{
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    job_given_.notify_one();
}

void opc_call_thread::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        job_given_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
        if (jobs_.empty())
            return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        // The lock is dropped while the job runs, so that run() can queue more meanwhile.
        lock.unlock();
        job();
        lock.lock();
    }
}
