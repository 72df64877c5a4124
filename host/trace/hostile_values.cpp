#include "host/trace/hostile_values.h"

#include <bit>
#include <cfloat>
#include <limits>

namespace host {

namespace {

constexpr uint64_t bits(double value)
{
    // The compiler's own bit_cast: not every standard library the host is
    // built with has std::bit_cast yet.
    return __builtin_bit_cast(uint64_t, value);
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The trace draws from the rows marked traced, in this order: the seeds
// recorded in tests/host/trace-regressions.txt replay the same sessions only
// while those rows stay as they are. The fuzz targets take every row, by its
// index. Every value is written as its bits or as a constant the compiler
// turns into bits, so both builds of the host hand a gauge the very same ones.
// clang-format off
constexpr HostileValue kHostileValues[] = {
    // bits                                              traced
    // Zeros, signs, the smallest and largest floats.
    {bits(0.0),                                          true},
    {bits(-0.0),                                         true},
    {bits(std::numeric_limits<double>::denorm_min()),    true},
    {bits(-std::numeric_limits<double>::denorm_min()),   true},
    {bits(DBL_MIN),                                      true},
    {bits(DBL_MAX),                                      true},
    {bits(-DBL_MAX),                                     true},
    {bits(kInfinity),                                    true},
    {bits(-kInfinity),                                   true},
    {0x7FF8000000000000ull,                              true},  // quiet NaN
    {0xFFF8000000000000ull,                              true},  // negative quiet NaN
    {0x7FF0000000000001ull,                              true},  // signalling NaN
    {0x7FFFFFFFFFFFFFFFull,                              true},  // NaN, every payload bit
    // Where rounding and truncation meet the 32-bit integer range.
    {bits(0.5),                                          true},
    {bits(-0.5),                                         true},
    {bits(0.49999999999999994),                          false},
    {0x3FEFFFFFFFFFFFFFull,                              true},  // just below 1
    {bits(2147483647.0),                                 true},
    {bits(2147483647.5),                                 true},
    {bits(2147483648.0),                                 true},
    {bits(-2147483648.0),                                true},
    {bits(-2147483648.5),                                true},
    {bits(-2147483649.0),                                false},
    {bits(4294967295.0),                                 true},
    {bits(4294967296.0),                                 true},
    {bits(1e10),                                         false},
    {bits(-1e10),                                        false},
    {bits(1e300),                                        false},
    {bits(-1e300),                                       false},
    // Where each window or line runs out of room.
    {bits(359.5),                                        false},
    {bits(999.4),                                        false},
    {bits(999.5),                                        false},
    {bits(1000.0),                                       false},
    {bits(-999.0),                                       false},
    {bits(-999.5),                                       false},
    {bits(-1000.0),                                      false},
    {bits(9999.9),                                       false},
    {bits(-9999.9),                                      false},
    {bits(10000.0),                                      false},
    {bits(-10000.0),                                     false},
    {bits(99999.4),                                      false},
    {bits(99999.5),                                      false},
    {bits(-9999.5),                                      false},
    {bits(0.85),                                         false},
    {bits(0.99),                                         false},
    {bits(100.0 / 101.0),                                false},
    {bits(0.9901),                                       false},
    {bits(1.0),                                          false},
    {bits(59.999),                                       false},
    {bits(60.0),                                         false},
    {bits(99.99),                                        false},
    {bits(100.0),                                        false},
    {bits(9.999999),                                     false},
    {bits(10.0),                                         false},
    {bits(99.999),                                       false},
    {bits(9999.5),                                       false},
    {bits(-1.0),                                         false},
    // Integer words: BCD and beyond.
    {0x00000000FFFFFFFFull,                              false},
    {0x000000007FFFFFFFull,                              false},
    {0x0000000080000000ull,                              false},
    {0x000000000000FFFFull,                              false},
    {0x0000000000001795ull,                              false},
    {0x0000000000009999ull,                              false},
    {0x000000000000AAAAull,                              false},
    {0x0000000000000FFFull,                              false},
    {0x00000000000001FFull,                              false},
    {0x0000000000000109ull,                              false},
    {0x000000000000010Full,                              false},
    {0x0000000000000100ull,                              false},
    {0x00000000FFFFFF00ull,                              false},
    {0xFFFFFFFF00000000ull,                              false},
    {0xFFFFFFFFFFFFFFFFull,                              false},
    {0x8000000000000000ull,                              false},
};
// clang-format on

}  // namespace

std::span<const HostileValue> hostileValues()
{
    return kHostileValues;
}

}  // namespace host
