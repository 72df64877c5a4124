// Bit patterns a source variable can hold that a gauge must survive: the
// float edge cases (NaN, infinities, -0.0, denormals, the limits of the
// integer conversions and of each window's width) and integer words (BCD
// that is not BCD, sign bits, all ones). The trace and the fuzz targets both
// draw from this one table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace host {

struct HostileValue {
    uint64_t bits;
    bool traced;  // one of the values the trace draws from (hostile_values.cpp says why)
};

std::span<const HostileValue> hostileValues();

}  // namespace host
