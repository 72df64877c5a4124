// The radio unit under any sequence of values, clicks and lifecycle calls.
#include "fuzz/fuzz_drivers.h"
#include "fuzz/gauge_profiles.h"

namespace {
FuzzBench* bench = nullptr;
}  // namespace

// The module is loaded once, before the first input, so that the fuzzer sees
// the coverage of its code from the start.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    bench = new FuzzBench(kCduProfile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    runSequence(*bench, kAllOps, data, size);
    return 0;
}
