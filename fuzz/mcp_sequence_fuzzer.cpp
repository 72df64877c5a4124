// The mode control panel under any sequence of values, clicks, block bytes and lifecycle calls.
#include "fuzz/fuzz_drivers.h"
#include "fuzz/gauge_profiles.h"

namespace {
FuzzBench* bench = nullptr;
}  // namespace

// The module is loaded once, before the first input, so that the fuzzer sees
// the coverage of its code from the start.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    bench = new FuzzBench(kMcpProfile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    runSequence(*bench, kAllOps, data, size);
    return 0;
}
