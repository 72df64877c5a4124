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

}  // namespace
