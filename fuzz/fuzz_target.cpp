// Every fuzz target, built once per target (fuzz/CMakeLists.txt) with its
// gauge in ZELTRA_FUZZ_GAUGE and its way of reading an input in
// ZELTRA_FUZZ_INPUT:
//   values    any value in every variable the gauge watches
//   sequence  any sequence of values, clicks, block bytes and lifecycle calls
//   block     the panel with another program writing any bytes into "NDPassData"
#include "fuzz/fuzz_drivers.h"
#include "fuzz/gauge_profiles.h"

namespace {

FuzzHarness* harness = nullptr;

// Each target uses one of these three.
[[maybe_unused]] void values(const uint8_t* data, size_t size)
{
    runValues(*harness, data, size);
}

[[maybe_unused]] void sequence(const uint8_t* data, size_t size)
{
    runSequence(*harness, kAllOps, data, size);
}

[[maybe_unused]] void block(const uint8_t* data, size_t size)
{
    runSequence(*harness, kBlockOps, data, size);
}

}  // namespace

// The module is loaded once, before the first input, so that the fuzzer sees
// the coverage of its code from the start.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    harness = new FuzzHarness(ZELTRA_FUZZ_GAUGE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZELTRA_FUZZ_INPUT(data, size);
    return 0;
}
