// What the trace's random sessions write: values into the simulator's
// variables, and fields into "NDPassData" as a navigation display might.
// Every value is made of integers, exact operations and the bits of the
// hostile table only, so both builds hand the gauge the very same bits.
#pragma once

#include "host/trace/seeded_random.h"

#include <cstdint>
#include <string>

namespace host::trace {

// A variable's raw bits: a hostile value, any bits, an integer word, or a
// number at or near an edge where windows and lines round or run out of room.
uint64_t hostileValue(SeededRandom& random);

// The ten bytes of one field (0 map mode, 1 items, 2 range): well formed,
// with a spoiled prefix, or anything, sometimes without its NUL.
std::string fieldBytes(SeededRandom& random, uint32_t field);

}  // namespace host::trace
