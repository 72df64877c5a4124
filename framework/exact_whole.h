// Whole numbers from 64-bit floats, decided on the float's bits with integer
// arithmetic alone, so that no FPU a gauge runs on can change them. The
// 32-bit build computes in the x87 FPU, whose registers keep 64 bits of
// significand, and the simulator's process may leave its precision control
// at 24 bits (Direct3D does unless told otherwise): a difference such as
// 59.49999999999999 - 59 came out as 0.5 there, and a product such as
// 0.03 × 100, which 64-bit floating point rounds up to 3, stayed below 3 in
// the wider registers. Here no float operation rounds: a gauge gets the
// answer 64-bit floating point gives, whatever the FPU's width or precision.
#pragma once

#include <stdint.h>
#include <string.h>

// A finite value below 2^52 in magnitude as its sign and its significand,
// with |value| = significand × 2^-shift exactly (shift is at least 1).
struct FloatParts {
    bool negative;
    uint64_t significand;
    uint32_t shift;
};

// False for NaN, infinities and magnitudes of 2^52 or more.
inline bool splitFloat(double value, FloatParts& parts)
{
    constexpr uint32_t kExponentBias = 1075;  // value = significand × 2^(exponent - 1075)
    constexpr uint32_t kExponentMask = 0x7FF;
    constexpr uint64_t kFractionMask = 0x000FFFFFFFFFFFFFull;
    constexpr uint64_t kImplicitBit = 0x0010000000000000ull;
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    uint32_t exponent = static_cast<uint32_t>(bits >> 52) & kExponentMask;
    if (exponent >= kExponentBias) {
        return false;  // 2^52 and beyond, infinity or NaN
    }
    parts.negative = (bits >> 63) != 0;
    parts.significand = bits & kFractionMask;
    if (exponent == 0) {
        parts.shift = kExponentBias - 1;  // subnormal: no implicit bit
    } else {
        parts.significand |= kImplicitBit;
        parts.shift = kExponentBias - exponent;
    }
    return true;
}

// value cut toward zero, and whether the part cut off is one half or more in
// magnitude (the rounding of half away from zero turns on it). False for NaN,
// infinities and whole parts beyond 32 bits (-2^31 is the lowest).
inline bool cutToWhole(double value, int32_t& whole, bool& halfOrMore)
{
    constexpr uint32_t kSignificandBits = 53;
    FloatParts parts;
    if (!splitFloat(value, parts)) {
        return false;
    }
    uint64_t magnitude = 0;
    halfOrMore = false;
    // With a shift past the significand's width the value is below one half.
    if (parts.shift <= kSignificandBits) {
        magnitude = parts.significand >> parts.shift;
        uint64_t cutOff = parts.significand & ((1ull << parts.shift) - 1);
        halfOrMore = cutOff >= 1ull << (parts.shift - 1);
    }
    uint64_t largest = parts.negative ? 0x80000000ull : 0x7FFFFFFFull;
    if (magnitude > largest) {
        return false;
    }
    whole = parts.negative ? static_cast<int32_t>(0 - magnitude) : static_cast<int32_t>(magnitude);
    return true;
}

// value × factor, rounded to a 64-bit float (to nearest, ties to even), cut
// toward zero; false for NaN, infinities and products whose whole part needs
// more than 31 bits. factor must be below 2048.
inline bool wholePartOfProduct(double value, uint32_t factor, int32_t& whole)
{
    constexpr uint64_t kPastSignificand = 0x0020000000000000ull;  // 2^53
    FloatParts parts;
    if (!splitFloat(value, parts)) {
        return false;
    }
    // The exact product, then rounded to 53 significant bits.
    uint64_t product = parts.significand * factor;
    uint32_t dropped = 0;
    while ((product >> dropped) >= kPastSignificand) {
        ++dropped;
    }
    if (dropped > 0) {
        uint64_t rest = product & ((1ull << dropped) - 1);
        uint64_t half = 1ull << (dropped - 1);
        product >>= dropped;
        if (rest > half || (rest == half && (product & 1) != 0)) {
            ++product;
        }
    }
    // The rounded product is product × 2^(dropped - shift). A value below
    // 2^52 has a shift of at least 1, and dropped is at most 11, so a left
    // shift moves by at most 10 bits of a 53-bit number.
    uint32_t shift = parts.shift;
    uint64_t magnitude = dropped >= shift        ? product << (dropped - shift)
                         : shift - dropped >= 64 ? 0
                                                 : product >> (shift - dropped);
    if (magnitude > static_cast<uint64_t>(INT32_MAX)) {
        return false;
    }
    whole = parts.negative ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
    return true;
}
