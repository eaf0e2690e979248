// The set-up of a fuzz target under libFuzzer.
#include "fuzz/fuzz_environment.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    start_fuzz_environment(*argc, *argv);
    return 0;
}
