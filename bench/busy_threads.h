#pragma once

// A load for benchmarks that measure threads handing work to one another: as many threads as the
// machine has cores, each computing without pause until the load is destroyed.

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

class busy_threads {
public:
    // No threads for a count of 0.
    explicit busy_threads(unsigned count)
    {
        for (unsigned k = 0; k < count; ++k)
            threads.emplace_back([this] {
                double x = 1.0;
                while (!stop.load(std::memory_order_relaxed))
                    x = x * 1.000001 + 1e-9;
                sink.store(x, std::memory_order_relaxed);
            });
    }

    ~busy_threads()
    {
        stop.store(true);
        for (std::thread& thread : threads)
            thread.join();
    }

    busy_threads(const busy_threads&) = delete;
    busy_threads& operator=(const busy_threads&) = delete;

    static unsigned cores() { return std::max(1u, std::thread::hardware_concurrency()); }

private:
    std::atomic<bool> stop{false};
    std::atomic<double> sink{0.0};
    std::vector<std::thread> threads;
};
