// The five windows: rounding or truncation, fixed-width formats, and what a
// value shows that no whole number or no text of the window's width can hold.
#include "mcp_fixture.h"

#include <cmath>
#include <limits>

namespace {

using namespace mcp_test;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct WindowCase {
    size_t window;
    uint32_t token;
    double value;
    const char* text;
};

constexpr size_t HDG = HeadingWindow;
constexpr size_t ALT = AltitudeWindow;
constexpr size_t IAS = SpeedWindow;
constexpr size_t VS = VerticalSpeedWindow;
constexpr size_t CRS = CourseWindow;

const WindowCase kCases[] = {
    // Heading rounds half away from zero and does not wrap.
    {HDG, 107, 0.0, "000"},
    {HDG, 107, 4.49, "004"},
    {HDG, 107, 5.5, "006"},
    {HDG, 107, 359.5, "360"},
    {HDG, 107, -0.4, "000"},
    {HDG, 107, -1.5, "-02"},
    {HDG, 107, 999.4, "999"},
    // The part cut off is compared with one half: adding one half would
    // round 0.49999999999999994 up to 1 in 64-bit floating point.
    {HDG, 107, 0.49999999999999994, "000"},
    {HDG, 107, -0.49999999999999994, "000"},
    {ALT, 109, 4503599627370495.5, "-----"},
    // A hair under a half past a whole number: the part cut off taken by
    // subtraction came out as 0.5 where the FPU rounds to 24 bits.
    {HDG, 107, 9.4999999999999982, "009"},
    {HDG, 107, 59.499999999999993, "059"},
    {HDG, 107, 60.499999999999993, "060"},
    {HDG, 107, 999.49999999999989, "999"},
    {ALT, 109, 59.499999999999993, "00059"},
    {ALT, 109, 99999.499999999985, "99999"},
    // Too long for three characters, or no whole number at all: dashes.
    {HDG, 107, 999.5, "---"},
    {HDG, 107, -99.5, "---"},
    {HDG, 107, 2147483647.0, "---"},
    {HDG, 107, -2147483648.4, "---"},
    {HDG, 107, 1e300, "---"},
    {HDG, 107, kNaN, "---"},
    {HDG, 107, kInfinity, "---"},
    {HDG, 107, -kInfinity, "---"},
    // Altitude rounds too.
    {ALT, 109, 2500.5, "02501"},
    {ALT, 109, 35000.0, "35000"},
    {ALT, 109, -1.0, "-0001"},
    {ALT, 109, 99999.4, "99999"},
    {ALT, 109, 99999.5, "-----"},
    {ALT, 109, -9999.4, "-9999"},
    {ALT, 109, -9999.5, "-----"},
    {ALT, 109, kNaN, "-----"},
    // Airspeed truncates.
    {IAS, 116, 250.9, "250"},
    {IAS, 116, 0.0, "000"},
    {IAS, 116, 999.99, "999"},
    {IAS, 116, 1000.0, "---"},
    {IAS, 116, -99.9, "-99"},
    {IAS, 116, -100.0, "---"},
    {IAS, 116, 1e12, "---"},
    {IAS, 116, kNaN, "---"},
    // Vertical speed: a sign position and four digits, tested unrounded.
    {VS, 120, 0.0, " 0000"},
    {VS, 120, -0.0, " 0000"},
    {VS, 120, 1500.0, " 1500"},
    {VS, 120, -500.0, "-0500"},
    {VS, 120, -999.0, "-0999"},
    {VS, 120, -1000.0, "-1000"},
    {VS, 120, -0.5, "-0000"},
    {VS, 120, -999.5, "-999"},
    {VS, 120, 9999.9, " 9999"},
    {VS, 120, -9999.9, "-9999"},
    {VS, 120, 10000.0, "-----"},
    {VS, 120, -10000.0, "-----"},
    {VS, 120, 1e10, "-----"},
    {VS, 120, kNaN, "-----"},
    {VS, 120, -kInfinity, "-----"},
    // Course truncates, unlike the heading.
    {CRS, 45, 359.9, "359"},
    {CRS, 45, 0.0, "000"},
    {CRS, 45, 360.0, "360"},
    {CRS, 45, -0.9, "000"},
    {CRS, 45, -99.9, "-99"},
    {CRS, 45, -100.0, "---"},
    {CRS, 45, 1000.0, "---"},
    {CRS, 45, kNaN, "---"},
};

bool sameValue(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class McpWindows : public InstalledPanel {};

TEST_F(McpWindows, EachWindowPrintsItsValueByItsRuleOrDashesWhenItCannot)
{
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const WindowCase& row = kCases[i];
        gauge.variables().setFloat(row.token, row.value);
        gauge.update();
        EXPECT_EQ(gauge.text(row.window), row.text) << "row " << i << " value " << row.value;
        EXPECT_TRUE(sameValue(gauge.element(row.window).lastResult, row.value))
            << "row " << i << ": the callback returns its argument";
        gauge.variables().setFloat(row.token, 0.0);
    }
}

TEST_F(McpWindows, TheHostGivesEachWindowExactlyItsLengthAndTheTerminator)
{
    const std::pair<size_t, size_t> lengths[] = {{HDG, 3}, {ALT, 5}, {IAS, 3}, {VS, 5}, {CRS, 3}};
    for (auto [window, maxLength] : lengths) {
        EXPECT_EQ(gauge.element(window).text.size(), maxLength + 1) << "element " << window;
    }
}

struct MachCase {
    double mach;
    const char* text;
};

const MachCase kMachCases[] = {
    {0.85, ".85"},
    {0.29, ".29"},  // a factor of 100 would print .28
    {0.57, ".57"},  // and .56
    {0.8417, ".85"},
    {0.0, ".00"},
    {0.99, ".99"},
    // The product with 101 as 64-bit floating point forms it, on every build:
    // 3/101 rounds to a double whose product is 3 there (a hair below, exactly).
    {3.0 / 101.0, ".03"},
    {std::nextafter(3.0 / 101.0, 0.0), ".02"},
    {-0.0, ".00"},
    {-0.01, ".-1"},
    {-0.1, ".--"},
    // From 100/101 up the text would be .100 or longer.
    {0.9901, ".--"},
    {1.0, ".--"},
    {2.0, ".--"},
    {kNaN, ".--"},
    {kInfinity, ".--"},
};

// A 32-bit host receives a callback's result in the FPU, whose load quiets a
// signalling NaN: every window hands one back quieted, on every build.
TEST_F(McpWindows, ASignallingNaNComesBackQuieted)
{
    const uint64_t signalling = 0x7FF0000000000001ull;
    const uint64_t quieted = 0x7FF8000000000001ull;
    for (auto [window, token] :
         {std::pair{HDG, 107u}, {ALT, 109u}, {IAS, 116u}, {VS, 120u}, {CRS, 45u}}) {
        gauge.variables().setBits(token, signalling);
        gauge.update();
        double result = gauge.element(window).lastResult;
        uint64_t bits;
        std::memcpy(&bits, &result, sizeof bits);
        EXPECT_EQ(bits, quieted) << "element " << window;
        gauge.variables().setFloat(token, 0.0);
    }
}

TEST_F(McpWindows, MachModeShowsTheMachVariableTimes101AndReturnsIt)
{
    click(AreaChangeover);
    gauge.variables().setFloat(116, 250.0);  // the argument, ignored in Mach mode
    for (size_t i = 0; i < std::size(kMachCases); ++i) {
        gauge.variables().setFloat(118, kMachCases[i].mach);
        gauge.update();
        EXPECT_EQ(gauge.text(SpeedWindow), kMachCases[i].text) << "row " << i;
        EXPECT_TRUE(sameValue(gauge.element(SpeedWindow).lastResult, kMachCases[i].mach))
            << "row " << i;
    }
}

}  // namespace
