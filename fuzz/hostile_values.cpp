#include "fuzz/hostile_values.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

constexpr uint64_t bits(double value)
{
    return std::bit_cast<uint64_t>(value);
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

const uint64_t kHostileValues[] = {
    // Zeros, signs, the smallest and largest floats.
    bits(0.0),
    bits(-0.0),
    bits(std::numeric_limits<double>::denorm_min()),
    bits(-std::numeric_limits<double>::denorm_min()),
    bits(DBL_MIN),
    bits(DBL_MAX),
    bits(-DBL_MAX),
    bits(kInfinity),
    bits(-kInfinity),
    0x7FF8000000000000ull,  // quiet NaN
    0xFFF8000000000000ull,  // negative quiet NaN
    0x7FF0000000000001ull,  // signalling NaN
    0x7FFFFFFFFFFFFFFFull,  // NaN, every payload bit
    // Where rounding and truncation meet the 32-bit integer range.
    bits(0.5),
    bits(-0.5),
    bits(0.49999999999999994),
    bits(2147483647.0),
    bits(2147483647.5),
    bits(2147483648.0),
    bits(-2147483648.0),
    bits(-2147483648.5),
    bits(-2147483649.0),
    bits(4294967295.0),
    bits(4294967296.0),
    bits(1e10),
    bits(-1e10),
    bits(1e300),
    bits(-1e300),
    // Where each window or line runs out of room.
    bits(359.5),
    bits(999.4),
    bits(999.5),
    bits(1000.0),
    bits(-999.0),
    bits(-999.5),
    bits(-1000.0),
    bits(9999.9),
    bits(-9999.9),
    bits(10000.0),
    bits(-10000.0),
    bits(99999.4),
    bits(99999.5),
    bits(-9999.5),
    bits(0.85),
    bits(0.99),
    bits(100.0 / 101.0),
    bits(0.9901),
    bits(1.0),
    bits(59.999),
    bits(60.0),
    bits(99.99),
    bits(100.0),
    bits(9.999999),
    bits(10.0),
    bits(99.999),
    bits(9999.5),
    bits(-1.0),
    // Integer words: BCD and beyond.
    0x00000000FFFFFFFFull,
    0x000000007FFFFFFFull,
    0x0000000080000000ull,
    0x000000000000FFFFull,
    0x0000000000001795ull,
    0x0000000000009999ull,
    0x000000000000AAAAull,
    0x0000000000000FFFull,
    0x00000000000001FFull,
    0x0000000000000109ull,
    0x000000000000010Full,
    0x0000000000000100ull,
    0x00000000FFFFFF00ull,
    0xFFFFFFFF00000000ull,
    0xFFFFFFFFFFFFFFFFull,
    0x8000000000000000ull,
};

const size_t kHostileValueCount = sizeof kHostileValues / sizeof kHostileValues[0];
