/*
 * Detects the processor's best instruction set once and holds the process-wide choice that
 * run_with_instruction_set reads at each call.
 */
#include "foundation/numerics/instruction_sets.h"

#include <algorithm>
#include <atomic>

namespace instruction_sets_unit {

instruction_set processor_best()
{
#if defined(__x86_64__) && !defined(__clang__)
    // Needed before the queries below in case this runs ahead of the runtime's own constructors.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return instruction_set::avx512f;
    if (__builtin_cpu_supports("avx2"))
        return instruction_set::avx2;
#endif
    return instruction_set::basic;
}

std::atomic<instruction_set>& chosen()
{
    // Being local, it is initialised on first use, even from another static initialiser.
    static std::atomic<instruction_set> set{best_instruction_set()};
    return set;
}

}  // namespace instruction_sets_unit

using namespace instruction_sets_unit;

instruction_set best_instruction_set()
{
    static const instruction_set best = processor_best();
    return best;
}

instruction_set chosen_instruction_set()
{
    return chosen().load(std::memory_order_relaxed);
}

void choose_instruction_set(instruction_set set)
{
    // The minimum relies on the enum's ascending order: avx512f on an avx2 processor stores avx2.
    chosen().store(std::min(set, best_instruction_set()), std::memory_order_relaxed);
}
