#pragma once

// A thread of its own for the server calls that must not hold up the GUI thread (the polls and
// the attempts to find a lost server again): the jobs run one after the other, in the order
// given. The destructor waits for the jobs given so far.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class opc_call_thread {
public:
    opc_call_thread();
    ~opc_call_thread();
    opc_call_thread(const opc_call_thread&) = delete;
    opc_call_thread& operator=(const opc_call_thread&) = delete;

    void run(std::function<void()> job);

private:
    void work();

    std::mutex mutex_;
    std::condition_variable job_given_;
    std::deque<std::function<void()>> jobs_;
    bool ending_ = false;
    std::thread thread_;
};
