// What the screen shows: labels, active and standby frequencies with their
// highlights and refresh guards, the transponder code, the clock, the
// chronometer and the simulation rate, for sane values and for values the
// host should never send.
#include "tests/cdu/cdu_fixture.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace cdu_test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

uint64_t bitsOf(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// ---- Labels and active lines --------------------------------------------------------

TEST_F(Cdu, TheLabelsKeepTheirTrailingSpaces)
{
    gauge.variables().setFloat(TokenInstrumentsAvailable, 1.0);
    refresh();
    EXPECT_EQ(gauge.text(Nav1Label), "NAV1 ");
    EXPECT_EQ(gauge.text(Nav2Label), "NAV2 ");
    EXPECT_EQ(gauge.text(AdfLabel), "ADF  ");
    EXPECT_EQ(gauge.text(ComLabel), "COM  ");
    EXPECT_EQ(gauge.text(XpdrLabel), "XPDR ");
    // Each hands back its argument: the COM label's watched value, 0 elsewhere.
    EXPECT_EQ(result(ComLabel), 1.0);
    EXPECT_EQ(result(Nav1Label), 0.0);
}

TEST_F(Cdu, ActiveRadioLinesShowTheFrequencyWithItsPoint)
{
    struct Row {
        size_t element;
        uint32_t token;
        uint32_t value;
        const char* text;
    };
    // clang-format off
    const Row rows[] = {
        {Nav1Active, TokenNav1Frequency, 0x1130,     "111.30"},
        {Nav1Active, TokenNav1Frequency, 0x0800,     "108.00"},
        {Nav2Active, TokenNav2Frequency, 0x1795,     "117.95"},
        {ComActive,  TokenComFrequency,  0x3695,     "136.95"},
        {ComActive,  TokenComFrequency,  0x1800,     "118.00"},
        // Outside the encoding: only the four digits of the low 16 bits show.
        {Nav1Active, TokenNav1Frequency, 0x12345,    "123.45"},
        {Nav2Active, TokenNav2Frequency, 0xFFFFFFFF, "1FF.FF"},
        {ComActive,  TokenComFrequency,  0x00A5B0,   "1A5.B0"},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // A float whose low 32 bits carry the frequency: the line reads the
        // integer, and hands the float back unchanged.
        uint64_t bits = 0x3FF0000000000000ull | row.value;
        gauge.variables().setBits(row.token, bits);
        refresh();
        EXPECT_EQ(gauge.text(row.element), row.text);
        EXPECT_EQ(bitsOf(result(row.element)), bits);
    }
}

TEST_F(Cdu, TheAdfActiveLineFollowsTheModeAtEveryRefresh)
{
    struct Row {
        uint64_t modeBits;
        uint32_t frequency;
        uint32_t extension;
        const char* text;
    };
    const uint64_t on = bitsOf(1.0);
    // clang-format off
    const Row rows[] = {
        {0,                       0x0344, 0x0105, " 344"},
        {0x8000000000000000ull,   0x0344, 0x0105, " 344"},     // -0.0 is off
        {on,                      0x0344, 0x0105, "1344.5"},
        {on,                      0x0344, 0x0000, "0344.0"},
        {on,                      0x0000, 0x0100, "1000.0"},
        {on,                      0x0999, 0x0109, "1999.9"},
        {0x0000000100000000ull,   0x0200, 0x0003, "0200.3"},   // high word alone is on
        {0x0000000000000001ull,   0x0200, 0x0003, "0200.3"},
        {bitsOf(kNaN),            0x0200, 0x0003, "0200.3"},
        // Outside the encoding: three digits of the low 12 bits; a tenths
        // byte above 9 shows as 9.
        {0,                       0x1344, 0x0000, " 344"},
        {on,                      0x0200, 0x00FF, "0200.9"},
        {on,                      0x0200, 0x010A, "1200.9"},
        {on,                      0xF344, 0xFFFFFFFF, "1344.9"},
    };
    // clang-format on
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE("row " + std::to_string(i));
        gauge.variables().setBits(TokenAdfExtendedAvailable, row.modeBits);
        gauge.variables().setInteger(TokenAdfFrequency, row.frequency);
        gauge.variables().setInteger(TokenAdfExtension, row.extension);
        refresh();
        EXPECT_EQ(gauge.text(AdfActive), row.text);
        EXPECT_EQ(bitsOf(result(AdfActive)), uint64_t{row.frequency});
    }
}

TEST_F(Cdu, TheTransponderCodeShowsFourDigitsAndTwoSpaces)
{
    const std::pair<uint32_t, const char*> rows[] = {
        {0x1200, "1200  "},
        {0x7777, "7777  "},
        {0x0000, "0000  "},
        {0x12345, "2345  "},
    };
    for (const auto& [code, text] : rows) {
        gauge.variables().setInteger(TokenTransponderCode, code);
        refresh();
        EXPECT_EQ(gauge.text(TransponderCode), text);
    }
}

// ---- Standby lines and their refresh guards ---------------------------------------------

class CduFirstRefresh : public Cdu, public ::testing::WithParamInterface<bool> {};

TEST_P(CduFirstRefresh, ShowsTheStandbyDefaultsWithoutHighlight)
{
    bool extended = GetParam();
    gauge.variables().setFloat(TokenAdfExtendedAvailable, extended ? 1.0 : 0.0);
    refresh();
    EXPECT_EQ(gauge.text(Nav1Standby), "108.00");
    EXPECT_EQ(gauge.text(Nav2Standby), "108.00");
    EXPECT_EQ(gauge.text(ComStandby), "118.00");
    EXPECT_EQ(gauge.text(AdfStandby), extended ? "0200.0" : " 200");
    for (size_t element : {Nav1Standby, Nav2Standby, AdfStandby, ComStandby}) {
        EXPECT_EQ(result(element), 1.0) << "element " << element;
        EXPECT_EQ(highlight(element), kNoHighlight) << "element " << element;
    }
}

INSTANTIATE_TEST_SUITE_P(BothAdfModes, CduFirstRefresh, ::testing::Bool(),
                         [](const auto& mode) { return mode.param ? "Extended" : "Normal"; });

TEST_F(Cdu, AStandbyLineWithUnchangedValuesLeavesTextAndHighlightAlone)
{
    click(Nav1RightKey);
    refresh();
    ASSERT_EQ(highlight(Nav1Standby), (Highlight{0, 2}));
    // Marks the host could leave: an unchanged line must not write over them.
    for (size_t element : {Nav1Standby, Nav2Standby, AdfStandby, ComStandby}) {
        line(element).highlightFirst = 7;
        line(element).highlightLast = 8;
    }
    refresh();
    for (size_t element : {Nav1Standby, Nav2Standby, AdfStandby, ComStandby}) {
        EXPECT_EQ(result(element), 0.0) << "element " << element;
        EXPECT_EQ(highlight(element), (Highlight{7, 8})) << "element " << element;
    }
    EXPECT_EQ(gauge.text(Nav1Standby), "108.00");
}

TEST_F(Cdu, EveryKeyThatMovesTheSelectionMakesEveryStandbyLineRewrite)
{
    const Area moving[] = {ClearKey,         NextKey,      Nav1LeftKey,    AdfLeftKey,
                           XpdrLeftKey,      ClockLeftKey, Nav2RightKey,   SimRateKey,
                           ComActiveWholeUp, XpdrDigit3Up, ClockMinutesUp, SimRateUp,
                           AdfStandbyTensUp};
    for (Area area : moving) {
        SCOPED_TRACE("area " + std::to_string(area));
        refresh();
        click(area);
        refresh();
        for (size_t element : {Nav1Standby, Nav2Standby, AdfStandby, ComStandby}) {
            EXPECT_EQ(result(element), 1.0) << "element " << element;
        }
    }
}

TEST_F(Cdu, KeysThatKeepTheSelectionLeaveUnchangedStandbyLinesAlone)
{
    gauge.variables().setInteger(TokenNav1Frequency, 0x1130);
    for (Field field : {NoField, Nav1Whole, ClockHours, SimRate}) {
        enterField(field);
        refresh();
        for (Area area : {PlusKey, MinusKey, TransferKey, ChronometerKey, ChronometerText}) {
            SCOPED_TRACE("field " + std::to_string(field) + " area " + std::to_string(area));
            click(area);
            refresh();
            // A transfer changes the NAV1 word, and that line alone rewrites.
            bool nav1Changed = area == TransferKey && field == Nav1Whole;
            EXPECT_EQ(result(Nav1Standby), nav1Changed ? 1.0 : 0.0);
            for (size_t element : {Nav2Standby, AdfStandby, ComStandby}) {
                EXPECT_EQ(result(element), 0.0) << "element " << element;
            }
        }
    }
}

TEST_F(Cdu, StandbyHighlightsFollowTheSelectedStandbyPart)
{
    struct Row {
        Field field;
        size_t element;
        Highlight highlight;
    };
    const Row rows[] = {
        {Nav1StandbyWhole, Nav1Standby, {0, 2}},  {Nav1StandbyFraction, Nav1Standby, {4, 5}},
        {Nav2StandbyWhole, Nav2Standby, {0, 2}},  {Nav2StandbyFraction, Nav2Standby, {4, 5}},
        {AdfStandbyHundreds, AdfStandby, {0, 1}}, {AdfStandbyTens, AdfStandby, {2, 2}},
        {AdfStandbyUnits, AdfStandby, {3, 5}},  // past the end of " 200": the host's to draw
        {ComStandbyWhole, ComStandby, {0, 2}},    {ComStandbyFraction, ComStandby, {4, 5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("field " + std::to_string(row.field));
        enterField(row.field);
        refresh();
        for (size_t element : {Nav1Standby, Nav2Standby, AdfStandby, ComStandby}) {
            EXPECT_EQ(highlight(element), element == row.element ? row.highlight : kNoHighlight)
                << "element " << element;
        }
    }
}

TEST_F(Cdu, AChangedStandbyValueRewritesItsLineWithoutAReset)
{
    click(ComRightKey);
    refresh();
    click(PlusKey);
    refresh();
    EXPECT_EQ(result(ComStandby), 1.0);
    EXPECT_EQ(gauge.text(ComStandby), "119.00");
    EXPECT_EQ(highlight(ComStandby), (Highlight{0, 2}));
    EXPECT_EQ(result(Nav1Standby), 0.0);
}

TEST_F(Cdu, AdfZeroWithAnExtensionIsAFrequencyAndRewritesAfterAReset)
{
    setAdfExtended(true);
    enterField(AdfStandbyTens);
    putAdfStandby(0x0000, 0x0105);
    refresh();
    EXPECT_EQ(gauge.text(AdfStandby), "1000.5");
    refresh();
    EXPECT_EQ(result(AdfStandby), 0.0);
    click(ClearKey);
    refresh();
    EXPECT_EQ(result(AdfStandby), 1.0);
    EXPECT_EQ(gauge.text(AdfStandby), "1000.5");  // no default: adf alone is 0
    EXPECT_EQ(highlight(AdfStandby), kNoHighlight);
}

TEST_F(Cdu, TheAdfStandbyLineChangesFormOnlyWhenItRewrites)
{
    refresh();
    ASSERT_EQ(gauge.text(AdfStandby), " 200");
    setAdfExtended(true);
    EXPECT_EQ(result(AdfStandby), 0.0);
    EXPECT_EQ(gauge.text(AdfStandby), " 200");
    click(ClearKey);
    refresh();
    EXPECT_EQ(gauge.text(AdfStandby), "0200.0");
}

// Sound behaviour over the letter of the design: a reset must force a rewrite
// whatever the held word, so the guard is marked stale rather than set to a
// "no frequency" pattern such as all ones, which a transfer can bring in.
TEST_F(Cdu, AResetForcesARewriteEvenOfAnAllOnesStandbyWord)
{
    enterField(Nav1StandbyWhole);
    putStandby(TokenNav1Frequency, 0xFFFFFFFF);
    refresh();
    EXPECT_EQ(gauge.text(Nav1Standby), "1FF.FF");
    refresh();
    EXPECT_EQ(result(Nav1Standby), 0.0);
    click(Nav1RightKey);
    refresh();
    EXPECT_EQ(result(Nav1Standby), 1.0);
    EXPECT_EQ(highlight(Nav1Standby), (Highlight{4, 5}));
}

// ---- Clock ------------------------------------------------------------------------

TEST_F(Cdu, TheClockShowsWholeHoursMinutesAndSecondsHeldToTwoDigits)
{
    struct Row {
        double hours, minutes, seconds;
        const char* text;
    };
    // clang-format off
    const Row rows[] = {
        {7.9,        5.0,        59.99, "07:05:59 "},
        {23.0,       59.0,       0.0,   "23:59:00 "},
        {0.0,        0.5,        9.999, "00:00:09 "},
        // Never sent by a sane host; held to what two digits can show.
        {kNaN,       -3.5,       1e12,  "00:00:99 "},
        {kInfinity, -kInfinity,  99.99, "99:00:99 "},
        {100.0,      -0.5,       4e9,   "99:00:99 "},
    };
    // clang-format on
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE("row " + std::to_string(i));
        gauge.variables().setFloat(TokenClockHours, row.hours);
        gauge.variables().setFloat(TokenClockMinutes, row.minutes);
        gauge.variables().setFloat(TokenClockSeconds, row.seconds);
        refresh();
        EXPECT_EQ(gauge.text(Clock), row.text);
        EXPECT_EQ(bitsOf(result(Clock)), bitsOf(row.hours));
    }
}

TEST_F(Cdu, TheClockHighlightFollowsTheSelectionAtEveryRefresh)
{
    struct Row {
        Area key;
        Highlight highlight;
    };
    const Row rows[] = {
        {ClockLeftKey, {0, 1}},      {ClockLeftKey, {3, 4}},     {ClockLeftKey, {6, 7}},
        {ClockLeftKey, {0, 1}},      {ClockMinutesDown, {3, 4}}, {ClockSecondsKey, {6, 7}},
        {Nav1LeftKey, kNoHighlight}, {ClockHoursUp, {0, 1}},     {ClearKey, kNoHighlight},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        click(rows[i].key);
        refresh();
        EXPECT_EQ(highlight(Clock), rows[i].highlight);
        line(Clock).highlightFirst = 7;  // no guard: the next refresh writes again
        refresh();
        EXPECT_EQ(highlight(Clock), rows[i].highlight);
    }
}

// ---- Chronometer ------------------------------------------------------------------

class CduChronometer : public Cdu {
protected:
    std::string at(double second)
    {
        gauge.variables().setFloat(TokenClockSeconds, second);
        refresh();
        return gauge.text(Chronometer);
    }

    static std::string shown(int minutes, int seconds)
    {
        char text[8];
        std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
        return text;
    }
};

TEST_F(CduChronometer, CountsAMinuteEachTimeTheSecondsComeRoundAgain)
{
    EXPECT_EQ(at(50), "00:00");
    for (int i = 1; i <= 59; ++i) {
        at((50 + i) % 60);
    }
    EXPECT_EQ(at(49), "00:59");
    EXPECT_EQ(at(50), "01:00");
    EXPECT_EQ(result(Chronometer), 50.0);
}

TEST_F(CduChronometer, RunsTo5959ThenStartsAgainAt0000AndCountsOn)
{
    at(17.25);
    for (int elapsed = 1; elapsed <= 2 * 3600 + 30; ++elapsed) {
        std::string text = at((17 + elapsed) % 60 + 0.5);
        ASSERT_EQ(text, shown(elapsed / 60 % 60, elapsed % 60)) << "after " << elapsed << " s";
    }
}

TEST_F(CduChronometer, AJumpCountsAMinuteOnlyFromPastThirtyToBelowTen)
{
    const std::pair<double, const char*> seconds[] = {
        {0, "00:00"},  {35, "00:35"}, {5, "01:05"},  // 35 to 5: one minute
        {25, "01:25"}, {5, "01:05"},                 // never past 30 since: none
        {30, "01:30"}, {5, "01:05"},                 // 30 itself does not arm
        {31, "01:31"}, {10, "01:10"},                // 10 itself does not count
        {20, "01:20"}, {9, "02:09"},                 // 10 to 30 change nothing
    };
    for (size_t i = 0; i < std::size(seconds); ++i) {
        EXPECT_EQ(at(seconds[i].first), seconds[i].second) << "step " << i;
    }
}

TEST_F(CduChronometer, BothResetAreasRestartItAtTheCurrentSecondWithNothingArmed)
{
    for (Area area : {ChronometerKey, ChronometerText}) {
        SCOPED_TRACE("area " + std::to_string(area));
        at(0);
        at(40);
        at(3);  // a minute or more on the count, and armed again at 40
        at(40);
        click(area);
        EXPECT_TRUE(takeEvents().empty());
        EXPECT_EQ(at(45), "00:00");
        EXPECT_EQ(at(50), "00:05");  // the old arming is gone: no minute at 45
        EXPECT_EQ(at(20), "00:35");
        EXPECT_EQ(at(46), "01:01");
        click(area);
    }
}

TEST_F(CduChronometer, StaysSaneWhateverSecondsTheHostSends)
{
    const double insane[] = {kNaN,  kInfinity, -kInfinity, -5.0,         60.0,         75.5,
                             1e300, -1e300,    4e-320,     2147483648.0, -2147483649.0};
    for (double second : insane) {
        std::string text = at(second);
        ASSERT_EQ(text.size(), 5u) << second;
        int minutes = std::stoi(text.substr(0, 2));
        int seconds = std::stoi(text.substr(3, 2));
        EXPECT_LE(minutes, 59) << second;
        EXPECT_LE(seconds, 59) << second;
        EXPECT_EQ(text[2], ':') << second;
    }
    // A sane clock afterwards counts as usual from a fresh start.
    click(ChronometerKey);
    EXPECT_EQ(at(10), "00:00");
    EXPECT_EQ(at(21.9), "00:11");
}

// ---- Simulation rate --------------------------------------------------------------

TEST_F(Cdu, TheSimulationRateFitsItsFourCharacters)
{
    struct Row {
        double rate;
        const char* text;
    };
    // clang-format off
    const Row rows[] = {
        {1.0,   "1.00"}, {0.25, "0.25"}, {0.5, "0.50"}, {2.0, "2.00"}, {4.0, "4.00"},
        {1.999, "1.99"},                                   // cut, never rounded
        {std::nextafter(10.0, 0.0), "9.99"},
        {0.0,   "0.00"},
        // The product with 100 as 64-bit floating point forms it, on every
        // build: 0.03 × 100 is 3 there (exactly, it is a hair below 3).
        {0.03,  "0.03"}, {0.07, "0.07"}, {std::nextafter(0.03, 0.0), "0.02"}, {0.3, "0.30"},
        // Ten and more: tenths, then the whole rate alone.
        {10.0,  "10.0"}, {16.0, "16.0"}, {32.0, "32.0"}, {12.75, "12.7"}, {99.99, "99.9"},
        {10.3,  "10.3"},
        {100.0, "100"},  {128.0, "128"}, {9999.0, "9999"}, {1e6, "9999"}, {kInfinity, "9999"},
        // Never sent by a sane host.
        {kNaN, "0.00"}, {-1.0, "0.00"}, {-kInfinity, "0.00"},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        gauge.variables().setFloat(TokenSimulationRate, row.rate);
        refresh();
        EXPECT_EQ(gauge.text(SimulationRate), row.text) << row.rate;
        EXPECT_EQ(bitsOf(result(SimulationRate)), bitsOf(row.rate));
    }
}

}  // namespace
}  // namespace cdu_test
