// The whole part of a value times a small whole factor, as 64-bit floating
// point computes the product, on every build. The 32-bit build multiplies in
// the FPU's wider registers, where the product keeps 64 bits of mantissa
// instead of being rounded to 53: a product that 64-bit floating point rounds
// up onto a whole number (0.03 × 100 gives 3) stayed just below it there (and
// was cut to 2). Here the product is formed exactly in integers, rounded to 53
// bits as 64-bit floating point rounds it (to nearest, ties to even), and cut.
#pragma once

#include <stdint.h>
#include <string.h>

// value × factor, rounded to a 64-bit float, cut toward zero; false for NaN,
// infinities and products whose whole part needs more than 31 bits. factor
// must be below 2048.
inline bool wholePartOfProduct(double value, uint32_t factor, int32_t& whole)
{
    constexpr uint32_t kExponentBias = 1075;  // value = mantissa × 2^(exponent - 1075)
    constexpr uint32_t kExponentMask = 0x7FF;
    constexpr uint64_t kMantissaMask = 0x000FFFFFFFFFFFFFull;
    constexpr uint64_t kImplicitBit = 0x0010000000000000ull;
    constexpr uint64_t kPastMantissa = 0x0020000000000000ull;  // 2^53
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    uint32_t exponent = static_cast<uint32_t>(bits >> 52) & kExponentMask;
    if (exponent >= kExponentBias) {
        return false;  // 2^52 and beyond, infinity or NaN
    }
    uint64_t mantissa = bits & kMantissaMask;
    uint32_t shift = kExponentBias - exponent;
    if (exponent == 0) {
        shift = kExponentBias - 1;  // denormal: no implicit bit
    } else {
        mantissa |= kImplicitBit;
    }
    // The exact product, then rounded to 53 significant bits.
    uint64_t product = mantissa * factor;
    uint32_t dropped = 0;
    while ((product >> dropped) >= kPastMantissa) {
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
    uint64_t magnitude = dropped >= shift        ? product << (dropped - shift)
                         : shift - dropped >= 64 ? 0
                                                 : product >> (shift - dropped);
    if (magnitude > static_cast<uint64_t>(INT32_MAX)) {
        return false;
    }
    bool negative = (bits >> 63) != 0;
    whole = negative ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
    return true;
}
