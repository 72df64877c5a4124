// The readers of numbers in texts another program wrote.
#include "framework/text_parsing.h"

#include <gtest/gtest.h>

namespace {

struct DecimalCase {
    const char* text;
    int32_t expected;
};

TEST(ParseDecimal, ReadsLikeTheCLibraryAndNeverMisbehaves)
{
    // A leading zero does not mean octal, and a sign must stand directly before its digits.
    // Overflow keeps the low 32 bits: 4294967297 is 2^32 + 1 and gives 1, while 2147483648 is 2^31
    // and gives INT32_MIN.
    const DecimalCase cases[] = {
        // clang-format off
        {"320", 320},         {"010", 10},           {"  \t42x", 42},
        {"-5", -5},           {"+7", 7},             {"", 0},
        {"abc", 0},           {"- 3", 0},            {"4294967297", 1},  // wraps
        // clang-format on
        {"2147483648", INT32_MIN},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(parseDecimal(cases[i].text), cases[i].expected)
            << "row " << i << " \"" << cases[i].text << '"';
    }
}

struct HexCase {
    const char* text;
    bool read;
    uint32_t expected;
};

TEST(ScanHex, ReadsLikeTheScanFormatAndLeavesTheValueWhenNoDigit)
{
    // In "0xg" the zero already counts as a digit, so 0 is read. The minus negates within 32 bits,
    // so "-0x1" gives 0xFFFFFFFF.
    const HexCase cases[] = {
        // clang-format off
        {"0x1E", true, 0x1E},  {"0X1f", true, 0x1F}, {"1e", true, 0x1E},
        {" 0x03\x01", true, 3}, {"-0x1", true, 0xFFFFFFFF}, {"0xg", true, 0},
        {"", false, 0},        {"zz", false, 0},      {"x1", false, 0},
        // clang-format on
        {"123456789", true, 0x23456789},  // wraps
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // A marker that no row expects, so a failed scan that wrote to the value would show.
        uint32_t value = 0xABCD;
        EXPECT_EQ(scanHex(cases[i].text, &value), cases[i].read) << "row " << i;
        EXPECT_EQ(value, cases[i].read ? cases[i].expected : 0xABCDu) << "row " << i;
    }
}

}  // namespace
