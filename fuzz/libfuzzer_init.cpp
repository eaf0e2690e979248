// The set-up of a fuzz target under libFuzzer.
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    start_fuzz_environment(*argc, *argv);
    if (prepare_fuzz_target)
        prepare_fuzz_target();
    return 0;
}
