// Whole numbers from floats decided on integers: the cut with its half, and
// the whole part of a product as 64-bit floating point forms it, so that
// neither the 32-bit build's wider FPU registers nor a precision control left
// at 24 bits can change them.
#include "framework/exact_whole.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>

namespace {

struct CutCase {
    double value;
    bool hasWhole;
    int32_t whole;
    bool halfOrMore;
};

// One below, toward zero: the largest double under a boundary.
double under(double boundary)
{
    return std::nextafter(boundary, 0.0);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

// clang-format off
const CutCase kCutCases[] = {
    // value                              whole  result        half or more
    {0.0,                                 true,  0,            false},
    {-0.0,                                true,  0,            false},
    {0.25,                                true,  0,            false},
    {0.5,                                 true,  0,            true},
    {-0.5,                                true,  0,            true},
    {0.75,                                true,  0,            true},
    // A hair under a half, where the part cut off, taken by subtraction at
    // 24 bits, came out as 0.5.
    {0.49999999999999994,                 true,  0,            false},
    {-0.49999999999999994,                true,  0,            false},
    {under(9.5),                          true,  9,            false},
    {under(59.5),                         true,  59,           false},
    {under(60.5),                         true,  60,           false},
    {under(99999.5),                      true,  99999,        false},
    {-under(59.5),                        true,  -59,          false},
    {59.5,                                true,  59,           true},
    // A hair under 10 and 60: cut, never carried to the next whole number.
    {under(10.0),                         true,  9,            true},
    {under(60.0),                         true,  59,           true},
    {-under(60.0),                        true,  -59,          true},
    // The smallest part cut off that a value of this size can carry.
    {std::ldexp(1.0, 30) + 0.5,           true,  1073741824,   true},
    {std::nextafter(std::ldexp(1.0, 30) + 0.5, 0.0), true, 1073741824, false},
    {std::numeric_limits<double>::denorm_min(), true, 0,       false},
    {std::numeric_limits<double>::min(),  true,  0,            false},
    // The 32-bit range: -2^31 is the lowest whole part.
    {2147483647.9,                        true,  2147483647,   true},
    {2147483648.0,                        false, 0,            false},
    {-2147483648.9,                       true,  INT32_MIN,    true},
    {-2147483649.0,                       false, 0,            false},
    {std::ldexp(1.0, 52),                 false, 0,            false},
    {kInfinity,                           false, 0,            false},
    {-kInfinity,                          false, 0,            false},
    {kNaN,                                false, 0,            false},
};
// clang-format on

TEST(ExactWhole, TheCutAndItsHalfAreThoseOfTheExactValue)
{
    for (const CutCase& row : kCutCases) {
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << row.value);
        int32_t whole = -12345;
        bool halfOrMore = false;
        ASSERT_EQ(cutToWhole(row.value, whole, halfOrMore), row.hasWhole);
        if (row.hasWhole) {
            EXPECT_EQ(whole, row.whole);
            EXPECT_EQ(halfOrMore, row.halfOrMore);
            // Natively 64-bit floating point forms the part cut off exactly.
            EXPECT_EQ(whole, static_cast<int32_t>(row.value));
            EXPECT_EQ(halfOrMore, std::fabs(row.value - std::trunc(row.value)) >= 0.5);
        }
    }
}

struct ProductCase {
    double value;
    uint32_t factor;
    bool hasWhole;
    int32_t whole;
};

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
    // A hair under 10 and 100 stays under them, as in the rate line.
    {under(10.0),                         100,    true,  999},
    {under(100.0),                        10,     true,  999},
    {under(1.0),                          100,    true,  99},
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

TEST(ExactWhole, TheWholePartIsThatOfTheProductAs64BitFloatingPointRoundsIt)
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
