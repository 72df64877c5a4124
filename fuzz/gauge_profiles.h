// What the fuzz targets know of each gauge beyond what its records tell the
// host: how to bring it back to its load state, and what its block fields
// may hold.
#pragma once

#include "fuzz/fuzz_harness.h"

extern const GaugeProfile kMcpProfile;
extern const GaugeProfile kCduProfile;
