// Counts every call of the C heap (malloc, calloc, realloc, free and their
// kin) and of operator new and delete in this process, two ways:
//   - made from one watched module: the call's return address lies in it;
//   - made while a gauge runs: between enterGauge and leaveGauge, whatever
//     code made it, so that what the gauge asks of the C library counts too.
// The test program defines these functions itself and exports them, so that
// every module it loads binds to them.
#pragma once

#include <stdint.h>

namespace heap_counter {

struct Counts {
    uint64_t fromModule;    // calls whose caller is in the watched module
    uint64_t whileInGauge;  // calls made while a gauge runs
    bool operator==(const Counts&) const = default;
};

// Watches the module that holds address (any symbol of it), from now on;
// false when no loaded module holds it.
bool watchModule(const void* address);
Counts counts();
void reset();

// The lean panel's Watch: marks when control is inside a gauge.
struct GaugeWatch {
    static void enterGauge();
    static void leaveGauge();
};

}  // namespace heap_counter
