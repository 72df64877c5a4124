// The whole part of a product as 64-bit floating point forms it, computed on
// integers so that the 32-bit build's wider FPU registers cannot change it.
#include "framework/exact_product.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct ProductCase {
    double value;
    uint32_t factor;
    bool hasWhole;
    int32_t whole;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

// clang-format off
const ProductCase kCases[] = {
    // value                              factor  whole  result
    {0.0,                                 100,    true,  0},
    {-0.0,                                100,    true,  0},
    {0.25,                                100,    true,  25},
    {1.999,                               100,    true,  199},
    {0.29,                                101,    true,  29},
    {-0.5,                                101,    true,  -50},
    // Rounded up onto a whole number by the product's rounding, as in
    // 64-bit floating point, though exactly a hair below it.
    {0.03,                                100,    true,  3},
    {0.3,                                 10,     true,  3},
    {3.0 / 101.0,                         101,    true,  3},
    {-0.03,                               100,    true,  -3},
    // A ulp lower, the rounded product stays below it.
    {std::nextafter(0.03, 0.0),           100,    true,  2},
    // Ties round to even: (2^53 + 1) × 2^-53 × 3 lies halfway and is rounded
    // down to even, well below 4.
    {1.0 + std::ldexp(1.0, -52),          3,      true,  3},
    {std::numeric_limits<double>::denorm_min(), 2047, true, 0},
    {std::numeric_limits<double>::min(),  2047,   true,  0},
    {21474836.47,                         100,    true,  2147483647},
    {21474836.48,                         100,    false, 0},
    {-21474836.47,                        100,    true,  -2147483647},
    {std::ldexp(1.0, 52),                 1,      false, 0},
    {1e300,                               100,    false, 0},
    {kInfinity,                           100,    false, 0},
    {-kInfinity,                          100,    false, 0},
    {kNaN,                                100,    false, 0},
};
// clang-format on

TEST(ExactProduct, TheWholePartIsThatOfTheProductAs64BitFloatingPointRoundsIt)
{
    for (const ProductCase& row : kCases) {
        SCOPED_TRACE(testing::Message() << row.value << " x " << row.factor);
        int32_t whole = -12345;
        ASSERT_EQ(wholePartOfProduct(row.value, row.factor, whole), row.hasWhole);
        if (row.hasWhole) {
            EXPECT_EQ(whole, row.whole);
            // Natively the compiler's own 64-bit product agrees.
            EXPECT_EQ(whole, static_cast<int32_t>(row.value * row.factor));
        }
    }
}

}  // namespace
