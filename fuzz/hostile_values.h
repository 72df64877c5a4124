// Bit patterns a source variable can hold that a gauge must survive: the
// float edge cases (NaN, infinities, -0.0, denormals, the limits of the
// integer conversions and of each window's width) and integer words (BCD
// that is not BCD, sign bits, all ones). The drivers pick from this table or
// take raw bytes from the input.
#pragma once

#include <stddef.h>
#include <stdint.h>

extern const uint64_t kHostileValues[];
extern const size_t kHostileValueCount;
