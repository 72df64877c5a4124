#include "framework/source_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

SourceVariable withFloat(double value)
{
    SourceVariable source{};
    memcpy(source.value, &value, sizeof value);
    return source;
}

TEST(SourceValue, TruthIsAnyBitButTheSign)
{
    EXPECT_FALSE(sourceIsSet(withFloat(0.0)));
    EXPECT_FALSE(sourceIsSet(withFloat(-0.0)));
    EXPECT_TRUE(sourceIsSet(withFloat(1.0)));
    EXPECT_TRUE(sourceIsSet(withFloat(-1e-300)));
    EXPECT_TRUE(sourceIsSet(withFloat(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(sourceIsSet(withFloat(std::numeric_limits<double>::denorm_min())));

    // An integer in the first four bytes, or only in the high word, is set too.
    SourceVariable low{};
    low.value[0] = 1;
    SourceVariable high{};
    high.value[4] = 1;
    EXPECT_TRUE(sourceIsSet(low));
    EXPECT_TRUE(sourceIsSet(high));
}

TEST(SourceValue, IntegerIsTheFirstFourBytes)
{
    SourceVariable source{};
    const uint8_t bytes[8] = {0x95, 0x17, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    memcpy(source.value, bytes, sizeof bytes);
    EXPECT_EQ(sourceInteger(source), 0x1795u);
}

uint64_t bitsOf(double value)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

double fromBits(uint64_t bits)
{
    double value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

// Only a signalling NaN changes: it gains the quiet bit, keeping its sign and
// payload, as the 32-bit host's FPU receives it.
TEST(SourceValue, AReturnedSignallingNaNIsQuietedAndNothingElseChanges)
{
    const std::pair<uint64_t, uint64_t> cases[] = {
        {0x7FF0000000000001ull, 0x7FF8000000000001ull},
        {0xFFF0000000000123ull, 0xFFF8000000000123ull},
        {0x7FF8000000000000ull, 0x7FF8000000000000ull},
        {0x7FFFFFFFFFFFFFFFull, 0x7FFFFFFFFFFFFFFFull},
        {0x7FF0000000000000ull, 0x7FF0000000000000ull},  // infinity
        {0x8000000000000000ull, 0x8000000000000000ull},  // -0.0
        {0x3FF0000000000000ull, 0x3FF0000000000000ull},
        {0x0000000000000001ull, 0x0000000000000001ull},
    };
    for (auto [given, returned] : cases) {
        EXPECT_EQ(bitsOf(returnedValue(fromBits(given))), returned) << std::hex << given;
    }
}

}  // namespace
