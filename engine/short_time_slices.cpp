#include "engine/short_time_slices.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>

namespace {

// The scheduling attributes as the kernel reads and writes them.
struct sched_attributes {
    uint32_t size;
    uint32_t policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    // For the normal policy: the slice asked for, in nanoseconds (0 for the scheduler's own).
    uint64_t runtime;
    uint64_t deadline;
    uint64_t period;
    uint32_t utilisation_min;
    uint32_t utilisation_max;
};

// The shortest slice the scheduler grants.
constexpr std::chrono::nanoseconds short_slice = std::chrono::microseconds(100);

bool read_attributes(pid_t thread, sched_attributes& attributes)
{
    attributes = {};
    return syscall(SYS_sched_getattr, thread, &attributes, sizeof attributes, 0) == 0;
}

// Requests the slice for the calling thread, of the normal policy, its nice value kept.
bool request_slice(sched_attributes attributes, uint64_t slice)
{
    attributes.size = sizeof attributes;
    attributes.flags = 0;
    attributes.runtime = slice;
    return syscall(SYS_sched_setattr, 0, &attributes, 0) == 0;
}

// The calling thread's objects, and its slice before the first.
thread_local int objects = 0;
thread_local uint64_t former_slice = 0;
thread_local bool slice_changed = false;

}  // namespace

short_time_slices::short_time_slices()
{
    sched_attributes attributes;
    if (objects++ > 0 || !read_attributes(0, attributes) || attributes.policy != SCHED_OTHER)
        return;
    former_slice = attributes.runtime;
    slice_changed = request_slice(attributes, uint64_t(short_slice.count()));
}

short_time_slices::~short_time_slices()
{
    sched_attributes attributes;
    if (--objects == 0 && slice_changed && read_attributes(0, attributes)) {
        request_slice(attributes, former_slice);
        slice_changed = false;
    }
}

uint64_t short_time_slices::current_slice(pid_t thread)
{
    sched_attributes attributes;
    return read_attributes(thread, attributes) ? attributes.runtime : 0;
}
