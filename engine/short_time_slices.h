#pragma once

// Asks the scheduler for short time slices for the calling thread while an object lives (created
// and ended on that thread; objects may nest), and gives the thread its former slices back when
// the last one ends. A thread that wakes often for a few microseconds of work is then put on a
// core soon after it is woken even while every core is taken, where with the usual slices it
// waits for the running thread's slice to end. Its share of the processor stays the same. Where
// the scheduler takes no requested slice, nothing changes.

#include <sys/types.h>

#include <cstdint>

class short_time_slices {
public:
    short_time_slices();
    ~short_time_slices();

    short_time_slices(const short_time_slices&) = delete;
    short_time_slices& operator=(const short_time_slices&) = delete;

    // The slice a thread of this process has now, in nanoseconds; 0 when the scheduler says none.
    static uint64_t current_slice(pid_t thread);
};
