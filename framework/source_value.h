// The three ways a gauge reads a watched variable's value.
#pragma once

#include "framework/records.h"

#include <string.h>

// As the 64-bit float the host keeps there.
inline double sourceFloat(const SourceVariable& source)
{
    double value;
    memcpy(&value, source.value, sizeof value);
    return value;
}

// As the unsigned 32-bit integer in its first four bytes.
inline uint32_t sourceInteger(const SourceVariable& source)
{
    uint32_t value;
    memcpy(&value, source.value, sizeof value);
    return value;
}

// As a truth value: any bit set apart from the sign bit, so +0.0 and -0.0 are
// false and every other pattern, NaN included, is true. Tested on the bits so
// that no float comparison or conversion is involved.
inline bool sourceIsSet(const SourceVariable& source)
{
    uint64_t bits;
    memcpy(&bits, source.value, sizeof bits);
    return (bits & 0x7FFFFFFFFFFFFFFFull) != 0;
}

// The same test for a value passed as a float argument.
inline bool floatIsSet(double value)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7FFFFFFFFFFFFFFFull) != 0;
}

// A value as a string callback hands it back to the host. The 32-bit host
// receives a callback's result in the FPU, whose load turns a signalling NaN
// into a quiet one; quieting it here, on the bits, makes every build hand
// back the same value. Every other value passes unchanged.
inline double returnedValue(double value)
{
    constexpr uint64_t kExponent = 0x7FF0000000000000ull;
    constexpr uint64_t kFraction = 0x000FFFFFFFFFFFFFull;
    constexpr uint64_t kQuietBit = 0x0008000000000000ull;
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    if ((bits & kExponent) == kExponent && (bits & kFraction) != 0) {
        bits |= kQuietBit;
    }
    memcpy(&value, &bits, sizeof value);
    return value;
}
