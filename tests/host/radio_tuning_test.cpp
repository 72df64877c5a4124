// The simulated radios step as the real ones do: whole MHz and fractions wrap
// within their band, ADF digits wrap in both modes, transponder digits run 0
// to 7, and every radio step is undone by the opposite step.
#include "host/aircraft/radio_tuning.h"

#include <gtest/gtest.h>

namespace {

using host::AdfDigit;
using host::AdfTuning;
using host::Direction;
using host::VhfBand;

constexpr Direction Up = Direction::Up;
constexpr Direction Down = Direction::Down;

// Frequencies are packed one decimal digit to a hex digit, with the leading 1 of the hundreds of
// MHz left out: 0x1390 is 113.90. A whole step must keep the two low digits and a fraction step
// the two high ones.
TEST(RadioTuning, VhfWholeAndFractionStepsWrapWithinTheBand)
{
    struct Case {
        const char* name;
        uint32_t from;
        VhfBand band;
        bool whole;
        Direction direction;
        uint32_t to;
    };
    // The wrap rows pin both ends of each band, 08 to 17 for NAV and 18 to 36 for COM. A value
    // outside its band does not step by one but goes to a band end: 0x0500 stepped up as COM gives
    // 0x1800.
    const Case cases[] = {
        // clang-format off
        {"NAV whole up",                     0x1390, VhfBand::Nav, true,  Up,   0x1490},
        {"NAV whole up carries the tens",    0x0950, VhfBand::Nav, true,  Up,   0x1050},
        {"NAV whole up wraps 117 to 108",    0x1795, VhfBand::Nav, true,  Up,   0x0895},
        {"NAV whole down wraps 108 to 117",  0x0800, VhfBand::Nav, true,  Down, 0x1700},
        {"NAV whole down borrows",           0x1050, VhfBand::Nav, true,  Down, 0x0950},
        {"COM whole up to 136",              0x3500, VhfBand::Com, true,  Up,   0x3600},
        {"COM whole up wraps 136 to 118",    0x3600, VhfBand::Com, true,  Up,   0x1800},
        {"COM whole down wraps 118 to 136",  0x1845, VhfBand::Com, true,  Down, 0x3645},
        {"COM below the band enters at 118", 0x0500, VhfBand::Com, true,  Up,   0x1800},
        {"fraction up",                      0x1240, VhfBand::Nav, false, Up,   0x1245},
        {"fraction up carries the tenths",   0x1245, VhfBand::Nav, false, Up,   0x1250},
        {"fraction up wraps in the MHz",     0x1295, VhfBand::Nav, false, Up,   0x1200},
        {"fraction down wraps in the MHz",   0x1200, VhfBand::Com, false, Down, 0x1295},
        {"fraction down borrows",            0x1250, VhfBand::Com, false, Down, 0x1245},
        // clang-format on
    };
    for (const Case& c : cases) {
        // The band reaches only the whole step. A fraction wraps from 95 to 00 inside its MHz
        // whatever the band, so the band in those rows has no effect.
        uint32_t to = c.whole ? stepVhfWhole(c.from, c.band, c.direction)
                              : stepVhfFraction(c.from, c.direction);
        EXPECT_EQ(to, c.to) << c.name;
    }
}

TEST(RadioTuning, AdfDigitsWrapInNormalAndExtendedMode)
{
    struct Case {
        const char* name;
        // The frequency holds the hundreds, tens and units of kHz. The extension holds the
        // thousands in 0x100 and the tenths in its lowest digit, so {0x0344, 0x105} is 1344.5 kHz.
        AdfTuning from;
        AdfDigit digit;
        bool extended;
        Direction direction;
        AdfTuning to;
    };
    // Extended mode treats thousands and hundreds as one number from 2 to 16: 950.3 up gives
    // 1050.3, and 1650 up gives 250. Its units move by half a kHz and still leave the tens alone,
    // so 340.0 down gives 349.5.
    const Case cases[] = {
        // clang-format off
        {"hundreds up wraps 9 to 2",              {0x0950, 0}, AdfDigit::Hundreds, false, Up,   {0x0250, 0}},
        {"hundreds down wraps 2 to 9",            {0x0250, 0}, AdfDigit::Hundreds, false, Down, {0x0950, 0}},
        {"normal mode leaves the extension",      {0x0344, 0x105}, AdfDigit::Hundreds, false, Up, {0x0444, 0x105}},
        {"tens up wraps without carry",           {0x0390, 0}, AdfDigit::Tens, false, Up, {0x0300, 0}},
        {"units up wraps without carry",          {0x0349, 0}, AdfDigit::Units, false, Up, {0x0340, 0}},
        {"units down wraps without borrow",       {0x0340, 0}, AdfDigit::Units, false, Down, {0x0349, 0}},
        {"extended hundreds up into the 1000s",   {0x0950, 0x003}, AdfDigit::Hundreds, true, Up, {0x0050, 0x103}},
        {"extended hundreds up wraps 16 to 2",    {0x0650, 0x100}, AdfDigit::Hundreds, true, Up, {0x0250, 0x000}},
        {"extended hundreds down wraps 2 to 16",  {0x0250, 0x005}, AdfDigit::Hundreds, true, Down, {0x0650, 0x105}},
        {"extended hundreds down leaves 1000s",   {0x0050, 0x100}, AdfDigit::Hundreds, true, Down, {0x0950, 0x000}},
        {"extended units up: 500 Hz",             {0x0344, 0x100}, AdfDigit::Units, true, Up, {0x0344, 0x105}},
        {"extended units up carries into units",  {0x0344, 0x105}, AdfDigit::Units, true, Up, {0x0345, 0x100}},
        {"extended units down borrows",           {0x0340, 0x000}, AdfDigit::Units, true, Down, {0x0349, 0x005}},
        // clang-format on
    };
    for (const Case& c : cases) {
        AdfTuning to = stepAdfDigit(c.from, c.digit, c.extended, c.direction);
        EXPECT_EQ(to.frequency, c.to.frequency) << c.name;
        EXPECT_EQ(to.extension, c.to.extension) << c.name;
    }
}

TEST(RadioTuning, TransponderDigitsRunZeroToSevenAndWrap)
{
    // Digits are numbered from 1 at the left to 4 at the right.
    EXPECT_EQ(stepTransponderDigit(0x1200, 1, Up), 0x2200u);
    // The 7 becomes 0 with no carry, so the 2 to its left must stay.
    EXPECT_EQ(stepTransponderDigit(0x1270, 3, Up), 0x1200u);
    EXPECT_EQ(stepTransponderDigit(0x1200, 4, Down), 0x1207u);
    EXPECT_EQ(stepTransponderDigit(0x7777, 2, Up), 0x7077u);
    // Digit 3 starts at 2 and passes 3 to 7, then 0 and 1, before it is 2 again, so the loop
    // crosses the wrap.
    uint32_t code = 0x4521;
    for (int step = 0; step < 8; ++step) {
        code = stepTransponderDigit(code, 3, Up);
    }
    EXPECT_EQ(code, 0x4521u) << "eight increases are one whole turn of a digit";
}

TEST(RadioTuning, SimulationRateDoublesAndHalvesBetweenItsBounds)
{
    EXPECT_EQ(host::stepSimulationRate(1, Up), 2);
    EXPECT_EQ(host::stepSimulationRate(1, Down), 0.5);
    // At 0.25 and at 128 a further step outwards leaves the rate as it is, where the radio digits
    // would wrap.
    EXPECT_EQ(host::stepSimulationRate(0.25, Down), 0.25);
    EXPECT_EQ(host::stepSimulationRate(128, Up), 128);
}

// The radio unit selects a simulator item by sending its increase and then its
// decrease event; that must never change the value, anywhere in the band.
TEST(RadioTuning, EveryRadioStepIsUndoneByTheOppositeStep)
{
    // The bound 0x40 is 64 in decimal, and whole counts in decimal until it is packed below. The
    // range takes in both bands and values on either side of them.
    for (uint32_t whole = 0; whole < 0x40; ++whole) {
        for (uint32_t fraction = 0; fraction < 100; fraction += 5) {
            uint32_t frequency =
                ((whole / 10) << 12 | (whole % 10) << 8) | ((fraction / 10) << 4 | fraction % 10);
            for (VhfBand band : {VhfBand::Nav, VhfBand::Com}) {
                // Outside the band a step cannot be undone: COM 0x0500 goes up to 0x1800, and down
                // from there wraps to 0x3600.
                bool inBand = band == VhfBand::Nav ? (whole >= 8 && whole <= 17)
                                                   : (whole >= 18 && whole <= 36);
                if (inBand) {
                    EXPECT_EQ(stepVhfWhole(stepVhfWhole(frequency, band, Up), band, Down),
                              frequency)
                        << std::hex << frequency;
                }
            }
            // This needs no band check, since the fraction step never looks at the MHz.
            EXPECT_EQ(stepVhfFraction(stepVhfFraction(frequency, Up), Down), frequency)
                << std::hex << frequency;
        }
    }
    for (bool extended : {false, true}) {
        // The range starts at 200 because the hundreds wrap back to 2, and ends at 999 or, in
        // extended mode, at 1699.
        for (uint32_t khz = 200; khz < (extended ? 1700u : 1000u); ++khz) {
            for (uint32_t tenths : {0u, 5u}) {
                // For example, 1650 with tenths 5 packs to {0x0650, 0x105}. In normal mode the
                // extension stays 0.
                AdfTuning tuning{((khz / 100 % 10) << 8) | ((khz / 10 % 10) << 4) | (khz % 10),
                                 extended ? ((khz >= 1000 ? 0x100 : 0) | tenths) : 0};
                // The table above has no tens row for extended mode, so that step is exercised
                // only here.
                for (AdfDigit digit : {AdfDigit::Hundreds, AdfDigit::Tens, AdfDigit::Units}) {
                    // The inner call runs first, so the increase comes before the decrease.
                    // Starting values at the top of a digit cross the wrap twice: 1650 goes to 250
                    // and back.
                    AdfTuning back = stepAdfDigit(stepAdfDigit(tuning, digit, extended, Up), digit,
                                                  extended, Down);
                    EXPECT_EQ(back, tuning) << khz << "." << tenths << " extended " << extended;
                }
            }
        }
    }
}

}  // namespace
