// Every text the same whatever precision the simulator leaves the x87 FPU
// in. The modules here are twins of the gauges built to compute in the x87
// FPU, as the 32-bit deliverables do; the FPU's precision control is set to
// 24, 53 or 64 bits around each refresh, as the Windows host's --fpu does.
// The values are those that once told 24 bits apart: a hair under a half,
// under 10 and under 60.
#include "cdu/cdu_names.h"
#include "framework/variable_tokens.h"
#include "host/module/name_table.h"
#include "host/module/panel_host.h"
#include "mcp/mcp_names.h"
#include "testing/block_object.h"

#include <fpu_control.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <span>

namespace {

// The x87 precision control set to bits for the life of the object.
class X87Precision {
public:
    explicit X87Precision(int bits)
    {
        _FPU_GETCW(saved_);
        fpu_control_t field = bits == 24 ? _FPU_SINGLE : bits == 53 ? _FPU_DOUBLE : _FPU_EXTENDED;
        fpu_control_t control = (saved_ & ~static_cast<fpu_control_t>(_FPU_EXTENDED)) | field;
        _FPU_SETCW(control);
    }
    ~X87Precision() { _FPU_SETCW(saved_); }
    X87Precision(const X87Precision&) = delete;
    X87Precision& operator=(const X87Precision&) = delete;

private:
    fpu_control_t saved_;
};

constexpr int kPrecisions[] = {24, 53, 64};

// One below, toward zero: the largest double under a boundary.
double under(double boundary)
{
    return std::nextafter(boundary, 0.0);
}

struct TextCase {
    const char* element;
    uint32_t token;
    double value;
    const char* text;
};

// clang-format off
const TextCase kPanelCases[] = {
    // element        token                        value                      text
    {"hdg-window",    TokenSelectedHeading,        0.49999999999999994,       "000"},
    {"hdg-window",    TokenSelectedHeading,        under(9.5),                "009"},
    {"hdg-window",    TokenSelectedHeading,        under(59.5),               "059"},
    {"hdg-window",    TokenSelectedHeading,        59.5,                      "060"},
    {"hdg-window",    TokenSelectedHeading,        under(60.5),               "060"},
    {"hdg-window",    TokenSelectedHeading,        under(359.5),              "359"},
    {"hdg-window",    TokenSelectedHeading,        under(999.5),              "999"},
    {"hdg-window",    TokenSelectedHeading,        -under(59.5),              "-59"},
    {"alt-window",    TokenSelectedAltitude,       under(9.5),                "00009"},
    {"alt-window",    TokenSelectedAltitude,       under(59.5),               "00059"},
    {"alt-window",    TokenSelectedAltitude,       under(9999.5),             "09999"},
    {"alt-window",    TokenSelectedAltitude,       under(99999.5),            "99999"},
    {"alt-window",    TokenSelectedAltitude,       -under(9999.5),            "-9999"},
    {"speed-window",  TokenSelectedAirspeed,       under(10.0),               "009"},
    {"speed-window",  TokenSelectedAirspeed,       under(60.0),               "059"},
    {"vs-window",     TokenSelectedVerticalSpeed,  under(1000.0),             " 0999"},
    {"vs-window",     TokenSelectedVerticalSpeed,  -under(1000.0),            "-999"},
    {"crs-window",    TokenVor1Course,             under(60.0),               "059"},
};

const TextCase kRadioUnitCases[] = {
    // element        token                        value                      text
    {"clock",         TokenClockSeconds,           under(60.0),               "00:00:59 "},
    {"clock",         TokenClockSeconds,           under(10.0),               "00:00:09 "},
    {"sim-rate",      TokenSimulationRate,         under(10.0),               "9.99"},
    {"sim-rate",      TokenSimulationRate,         under(100.0),              "99.9"},
    {"sim-rate",      TokenSimulationRate,         under(1.0),                "0.99"},
    {"sim-rate",      TokenSimulationRate,         under(0.5),                "0.49"},
    {"sim-rate",      TokenSimulationRate,         0.03,                      "0.03"},
};
// clang-format on

void expectTexts(const char* modulePath, host::NameTable elementNames,
                 std::span<const TextCase> cases)
{
    host::LoadedGauge gauge;
    ASSERT_TRUE(gauge.load(modulePath)) << gauge.error();
    gauge.install();
    for (int bits : kPrecisions) {
        for (const TextCase& row : cases) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << row.element << " at "
                                            << std::setprecision(17) << row.value);
            size_t number = host::numberOfName(elementNames, row.element);
            ASSERT_NE(number, 0u);
            gauge.variables().setFloat(row.token, row.value);
            {
                X87Precision precision(bits);
                gauge.update();
            }
            EXPECT_EQ(gauge.text(number), row.text);
            gauge.variables().setFloat(row.token, 0.0);
        }
    }
    gauge.kill();
}

class X87PrecisionTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(useOwnBlockNamespace("x87_precision_tests")); }
};

// Without this the other tests would prove nothing: the setting reaches the
// arithmetic that x87 code does.
TEST_F(X87PrecisionTest, ThePrecisionSetHereRoundsX87Arithmetic)
{
    volatile double one = 1.0;
    volatile double tiny = std::ldexp(1.0, -30);
    volatile double sum;
    {
        X87Precision precision(24);
        sum = one + tiny;
    }
    EXPECT_EQ(sum, 1.0);
    {
        X87Precision precision(53);
        sum = one + tiny;
    }
    EXPECT_GT(sum, 1.0);
}

TEST_F(X87PrecisionTest, ThePanelsWindowsShowTheSameTextsAtEachPrecision)
{
    expectTexts(ZELTRA_MCP_X87_MODULE, kMcpElementNames, kPanelCases);
}

TEST_F(X87PrecisionTest, TheRadioUnitsLinesShowTheSameTextsAtEachPrecision)
{
    expectTexts(ZELTRA_FMC_X87_MODULE, kCduElementNames, kRadioUnitCases);
}

}  // namespace
