#pragma once

// The instruction sets that kernels over arrays are built for, and the one they run with: the
// processor's best, chosen when the program starts. A kernel passed to run_with_instruction_set is
// built once per instruction set, everything it calls inlined into each version, and the chosen
// version runs. Tests choose a lesser set to compare a kernel's versions.

#include <cstdint>

enum class instruction_set : uint8_t { basic, avx2, avx512f };

// The best the processor offers among those the kernels are built for.
instruction_set best_instruction_set();

// The set the kernels run with now.
instruction_set chosen_instruction_set();

// Makes the kernels run with the set given, or with the processor's best where it offers less.
void choose_instruction_set(instruction_set set);

namespace instruction_sets_unit {

// Clang inlines no default-built function into one built for another set: its builds (the fuzz
// targets) keep the basic set.
#if defined(__clang__)
#define TOVRA_INSTRUCTION_SET(name) [[gnu::flatten]]
#else
#define TOVRA_INSTRUCTION_SET(name) [[gnu::target(name), gnu::flatten]]
#endif

template <class Kernel, class... Arguments>
TOVRA_INSTRUCTION_SET("avx512f") void with_avx512f(Kernel& kernel, Arguments... arguments)
{
    kernel(arguments...);
}

template <class Kernel, class... Arguments>
TOVRA_INSTRUCTION_SET("avx2") void with_avx2(Kernel& kernel, Arguments... arguments)
{
    kernel(arguments...);
}

template <class Kernel, class... Arguments>
[[gnu::flatten]] void with_basic(Kernel& kernel, Arguments... arguments)
{
    kernel(arguments...);
}

#undef TOVRA_INSTRUCTION_SET

}  // namespace instruction_sets_unit

// Runs the kernel with the arguments, built for the chosen instruction set. Arrays and numbers a
// loop reads are best passed as arguments, copied into parameters marked __restrict and held in
// registers: read through a capture by reference, they may alias what the loop writes, and the loop
// is then versioned or not vectorised at all.
template <class Kernel, class... Arguments>
void run_with_instruction_set(Kernel&& kernel, Arguments... arguments)
{
    switch (chosen_instruction_set()) {
    case instruction_set::avx512f:
        instruction_sets_unit::with_avx512f(kernel, arguments...);
        break;
    case instruction_set::avx2:
        instruction_sets_unit::with_avx2(kernel, arguments...);
        break;
    default:
        instruction_sets_unit::with_basic(kernel, arguments...);
    }
}
