// The simulated aircraft answers every key event the two gauges send: radio
// steps that also select their item, the generic plus and minus on the
// selected item, the transfer key's set events, the clock, the simulation rate
// and the autopilot's modes and selected values.
#include "host/aircraft/simulated_aircraft.h"

#include "framework/variable_tokens.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using host::SimulatedAircraft;
using host::Variables;

// Every test gets a new fixture, and so an aircraft at its starting values. The variables must be
// declared before the aircraft, which is constructed from them: members are constructed in the
// order of their declaration.
class Aircraft : public ::testing::Test {
protected:
    Variables variables;
    SimulatedAircraft aircraft{variables};

    // Frequencies and the transponder code are read as integers with one decimal digit in each
    // four bits; the clock, the modes and the selected values are read as floating-point numbers.
    // The token decides which of the two readers fits.
    uint32_t integer(uint32_t token) { return variables.getInteger(token); }
    double number(uint32_t token) { return variables.getFloat(token); }
};

// A field's increase event then its decrease event: the pair the radio unit
// sends to select a simulator field.
struct SelectionPair {
    const char* field;
    KeyEventId increase;
    KeyEventId decrease;
    // What selection() must return once both events have been applied.
    uint32_t selection;
};

const SelectionPair kSelectionPairs[] = {
    // clang-format off
    // field              increase                  decrease                  selection
    {"NAV1 whole",        KeyNav1WholeIncrease,     KeyNav1WholeDecrease,     SelectNav1Whole},
    {"NAV1 fraction",     KeyNav1FractionIncrease,  KeyNav1FractionDecrease,  SelectNav1Fraction},
    {"NAV2 whole",        KeyNav2WholeIncrease,     KeyNav2WholeDecrease,     SelectNav2Whole},
    {"NAV2 fraction",     KeyNav2FractionIncrease,  KeyNav2FractionDecrease,  SelectNav2Fraction},
    {"ADF hundreds",      KeyAdfHundredsIncrease,   KeyAdfHundredsDecrease,   SelectAdfHundreds},
    {"ADF tens",          KeyAdfTensIncrease,       KeyAdfTensDecrease,       SelectAdfTens},
    {"ADF units",         KeyAdfUnitsIncrease,      KeyAdfUnitsDecrease,      SelectAdfUnits},
    {"COM whole",         KeyComWholeIncrease,      KeyComWholeDecrease,      SelectComWhole},
    {"COM fraction",      KeyComFractionIncrease,   KeyComFractionDecrease,   SelectComFraction},
    {"simulation rate",   KeySimRateIncrease,       KeySimRateDecrease,       SelectSimRate},
    {"VOR1 course",       KeyVor1CourseIncrease,    KeyVor1CourseDecrease,    SelectVor1Course},
    {"VOR2 course",       KeyVor2CourseIncrease,    KeyVor2CourseDecrease,    host::SelectVor2Course},
    // clang-format on
};

// The variables that the pairs above could disturb. Some hold integers and some floating-point
// numbers, so the tests compare their raw bits, which is exact for both. The VOR2 course has no
// token here; it is read from the aircraft with vor2Course().
const uint32_t kWatchedTokens[] = {
    TokenAdfFrequency,  TokenAdfExtension,    TokenComFrequency, TokenNav1Frequency,
    TokenNav2Frequency, TokenTransponderCode, TokenVor1Course,   TokenSimulationRate,
};

TEST_F(Aircraft, AnIncreaseThenADecreaseSelectsTheFieldAndLeavesEveryValue)
{
    // The pairs run once with the extended ADF variable at 0 and once at 1, since the ADF steps
    // must cancel out in both cases. The aircraft is not renewed between pairs, so each one also
    // has to move the selection away from the field before it.
    for (bool extended : {false, true}) {
        variables.setFloat(TokenAdfExtendedAvailable, extended ? 1.0 : 0.0);
        for (const SelectionPair& pair : kSelectionPairs) {
            // Taken again for each pair, so that a value which fails to come back is reported for
            // the pair that moved it and not for all those after it.
            std::vector<uint64_t> before;
            for (uint32_t token : kWatchedTokens) {
                before.push_back(variables.getBits(token));
            }
            EXPECT_TRUE(aircraft.apply(pair.increase, 0)) << pair.field;
            EXPECT_TRUE(aircraft.apply(pair.decrease, 0)) << pair.field;
            EXPECT_EQ(aircraft.selection(), pair.selection) << pair.field;
            for (size_t n = 0; n < std::size(kWatchedTokens); ++n) {
                EXPECT_EQ(variables.getBits(kWatchedTokens[n]), before[n])
                    << pair.field << ", token " << kWatchedTokens[n] << ", extended " << extended;
            }
        }
    }
}

TEST_F(Aircraft, EightTransponderDigitIncreasesSelectTheDigitAndLeaveTheCode)
{
    const KeyEventId increases[] = {KeyXpdrDigit1Increase, KeyXpdrDigit2Increase,
                                    KeyXpdrDigit3Increase, KeyXpdrDigit4Increase};
    for (uint32_t digit = 0; digit < 4; ++digit) {
        // A transponder digit runs from 0 to 7, so eight increases bring it round to where it
        // began: the 2 of 1200 goes 3, 4, 5, 6, 7, 0, 1, 2. The code stays 1200 only if the wrap
        // from 7 to 0 carries nothing into the digit beside it.
        for (int n = 0; n < 8; ++n) {
            aircraft.apply(increases[digit], 0);
        }
        // Counting up from the first digit's selection needs the four selection values to follow
        // one another.
        EXPECT_EQ(aircraft.selection(), SelectXpdrDigit1 + digit) << "digit " << digit + 1;
        EXPECT_EQ(integer(TokenTransponderCode), 0x1200u) << "digit " << digit + 1;
    }
}

TEST_F(Aircraft, PlusAndMinusStepTheSelectedItem)
{
    struct Case {
        const char* name;
        uint32_t selection;
        KeyEventId event;
        uint32_t token;
        // Written in hex so that the digits read as on the radio, with a frequency's leading 1
        // left out: 113.90 is 0x1390, so one whole step up is 0x1490 and one fraction step of .05
        // down is 0x1385. Taking 1 from the last digit of code 1200 gives 1207, with nothing
        // borrowed from the digit before it.
        uint32_t expected;
    };
    // From the starting values: NAV1 113.90, NAV2 116.80, COM 122.80, ADF 344, XPDR 1200.
    const Case cases[] = {
        // clang-format off
        {"NAV1 whole up",       SelectNav1Whole,    KeySelectedIncrease, TokenNav1Frequency, 0x1490},
        {"NAV1 fraction down",  SelectNav1Fraction, KeySelectedDecrease, TokenNav1Frequency, 0x1385},
        {"NAV2 whole down",     SelectNav2Whole,    KeySelectedDecrease, TokenNav2Frequency, 0x1580},
        {"COM fraction up",     SelectComFraction,  KeySelectedIncrease, TokenComFrequency,  0x2285},
        {"ADF tens down",       SelectAdfTens,      KeySelectedDecrease, TokenAdfFrequency,  0x0334},
        {"XPDR digit 2 up",     SelectXpdrDigit2,   KeySelectedIncrease, TokenTransponderCode, 0x1300},
        {"XPDR digit 4 down",   SelectXpdrDigit4,   KeySelectedDecrease, TokenTransponderCode, 0x1207},
        // clang-format on
    };
    for (const Case& c : cases) {
        // Each row has its own variables and aircraft instead of the fixture's, because several
        // rows step the same variable and every expected value counts from the starting one.
        Variables fresh;
        SimulatedAircraft plane(fresh);
        plane.select(c.selection);
        plane.apply(c.event, 0);
        EXPECT_EQ(fresh.getInteger(c.token), c.expected) << c.name;
        // Stepping an item must leave it selected, so that the next plus or minus goes to the same
        // one.
        EXPECT_EQ(plane.selection(), c.selection) << c.name;
    }
}

TEST_F(Aircraft, PlusAndMinusWithNothingOrTheVor2CourseSelectedLeaveEveryVariable)
{
    // The explicit type gives both constants one type, which a braced list in a range-based for
    // needs.
    for (uint32_t selection : {uint32_t{SelectNone}, uint32_t{host::SelectVor2Course}}) {
        aircraft.select(selection);
        std::vector<uint64_t> before;
        for (uint32_t token : kWatchedTokens) {
            before.push_back(variables.getBits(token));
        }
        aircraft.apply(KeySelectedIncrease, 0);
        aircraft.apply(KeySelectedIncrease, 0);
        for (size_t n = 0; n < std::size(kWatchedTokens); ++n) {
            EXPECT_EQ(variables.getBits(kWatchedTokens[n]), before[n]) << "selection " << selection;
        }
    }
    // With the VOR2 course selected the two increases do have an effect, but on a value kept
    // outside the watched variables. The two sent earlier with nothing selected must not count
    // here.
    EXPECT_EQ(aircraft.vor2Course(), 2.0);
}

TEST_F(Aircraft, SetEventsTuneTheRadiosToTheirValueWithoutMovingTheSelection)
{
    // An item is selected beforehand so that a set event which moves the selection would show at
    // the end. The events that follow tune other radios as well as NAV2 itself.
    aircraft.select(SelectNav2Whole);
    // The event's parameter has the same digit form as the variable and arrives there unchanged:
    // 0x0800 is 108.00, 0x1175 below is 111.75 and 0x3600 is 136.00.
    aircraft.apply(KeyNav1Set, 0x0800);
    aircraft.apply(KeyNav2Set, 0x1175);
    aircraft.apply(KeyComSet, 0x3600);
    aircraft.apply(KeyAdfSet, 0x0200);
    aircraft.apply(KeyAdfExtensionSet, 0x0105);
    EXPECT_EQ(integer(TokenNav1Frequency), 0x0800u);
    EXPECT_EQ(integer(TokenNav2Frequency), 0x1175u);
    EXPECT_EQ(integer(TokenComFrequency), 0x3600u);
    EXPECT_EQ(integer(TokenAdfFrequency), 0x0200u);
    EXPECT_EQ(integer(TokenAdfExtension), 0x0105u);
    EXPECT_EQ(aircraft.selection(), SelectNav2Whole);
}

TEST_F(Aircraft, ClockEventsSetHoursMinutesAndSecondsAndTheClockAdvances)
{
    // The clock is set in seconds since midnight, here 23:59:30.5. Each step below goes on from
    // the time the one before it left, so their order matters.
    aircraft.setClock(23 * 3600 + 59 * 60 + 30.5);
    aircraft.apply(KeyClockHoursIncrease, 0);
    EXPECT_EQ(number(TokenClockHours), 0.0) << "hours wrap past midnight";
    // From 00:59:30.5 this gives 00:00:30.5: the minutes wrap without a carry into the hours. The
    // decrease below goes back to 00:59:30.5, again without touching the hours, and leaves the
    // half second in place.
    aircraft.apply(KeyClockMinutesIncrease, 0);
    EXPECT_EQ(number(TokenClockMinutes), 0.0) << "minutes wrap within the hour";
    EXPECT_EQ(number(TokenClockHours), 0.0);
    aircraft.apply(KeyClockMinutesDecrease, 0);
    EXPECT_EQ(number(TokenClockMinutes), 59.0);
    EXPECT_EQ(number(TokenClockSeconds), 30.5);
    aircraft.apply(KeyClockSecondsZero, 0);
    EXPECT_EQ(number(TokenClockSeconds), 0.0);
    aircraft.apply(KeyClockHoursDecrease, 0);
    EXPECT_EQ(number(TokenClockHours), 23.0);
    // Unlike the key events, running time does carry: 23:59:00 and 75 seconds give 00:00:15,
    // through the minute, the hour and midnight.
    aircraft.advanceClock(75);
    EXPECT_EQ(number(TokenClockHours), 0.0);
    EXPECT_EQ(number(TokenClockMinutes), 0.0);
    EXPECT_EQ(number(TokenClockSeconds), 15.0);
}

TEST_F(Aircraft, AClockVariableWrittenByATestSetsTheClock)
{
    variables.setFloat(TokenClockSeconds, 50);
    // Tells the aircraft that the variable was changed from outside. The hours and minutes were
    // not written and keep their starting values, so the clock stands at 12:00:50, and 15 seconds
    // more make 12:01:05.
    aircraft.variableWritten(TokenClockSeconds);
    aircraft.advanceClock(15);
    EXPECT_EQ(number(TokenClockHours), 12.0);
    EXPECT_EQ(number(TokenClockMinutes), 1.0);
    EXPECT_EQ(number(TokenClockSeconds), 5.0);
}

TEST_F(Aircraft, SimulationRateSelectionAtTheTopRateHalvesIt)
{
    // The rate stops at 128, so the radio unit's select pair there ends at 64.
    variables.setFloat(TokenSimulationRate, 128);
    // Below the top rate the decrease undoes the increase, which is why the simulation rate can
    // stand among the pairs that leave every value alone. At 128 the increase has no effect and
    // the decrease still halves.
    aircraft.apply(KeySimRateIncrease, 0);
    aircraft.apply(KeySimRateDecrease, 0);
    EXPECT_EQ(number(TokenSimulationRate), 64.0);
}

TEST_F(Aircraft, ModeEventsToggleTheirAutopilotVariables)
{
    struct Case {
        KeyEventId event;
        uint32_t token;
    };
    const Case cases[] = {
        // clang-format off
        {KeyAttitudeHold, TokenAttitudeHold},   {KeyLocalizerHold, TokenLocalizerHold},
        {KeyApproachHold, TokenApproachHold},   {KeyWingLeveler, TokenWingLeveler},
        {KeyBackCourseHold, TokenBackCourseHold}, {KeyNav1Hold, TokenNav1Hold},
        {KeyHeadingHold, TokenHeadingHold},     {KeyAltitudeHold, TokenAltitudeHold},
        {KeyVerticalSpeedHold, TokenVerticalSpeedHold}, {KeyYawDamperToggle, TokenYawDamper},
        {KeyAutothrottleArm, TokenAutothrottleArmed}, {KeyTakeoffGoAround, TokenTakeoffPowerActive},
        {KeyAirspeedHold, TokenAirspeedHold},   {KeyMachHold, TokenMachHold},
        // clang-format on
    };
    // Each mode is switched off again before the next row, so modes that exclude each other, such
    // as the airspeed and Mach holds, do not meet here. The first check in each round also shows
    // that no earlier row left this mode on. A failure names its event in hex.
    for (const Case& c : cases) {
        EXPECT_EQ(number(c.token), 0.0) << std::hex << c.event;
        aircraft.apply(c.event, 0);
        EXPECT_EQ(number(c.token), 1.0) << std::hex << c.event;
        aircraft.apply(c.event, 0);
        EXPECT_EQ(number(c.token), 0.0) << std::hex << c.event;
    }
}

TEST_F(Aircraft, EngageDisengageAndTheOffEventsSetTheirModesOff)
{
    aircraft.apply(KeyAutopilotOn, 0);
    // Sent twice because a toggle would be off again after the second event.
    aircraft.apply(KeyAutopilotOn, 0);
    EXPECT_EQ(number(TokenAutopilotEngaged), 1.0) << "engaging twice stays engaged";
    aircraft.apply(KeyVerticalSpeedHold, 0);
    // This mode and the vertical speed hold are switched on first, so that the off events below
    // have something to clear.
    aircraft.apply(KeyYawDamperToggle, 0);
    // The DISENGAGE bar's three events.
    aircraft.apply(KeyVerticalSpeedHoldOff, 0);
    aircraft.apply(KeyAutopilotOff, 0);
    aircraft.apply(KeyYawDamperOff, 0);
    EXPECT_EQ(number(TokenAutopilotEngaged), 0.0);
    EXPECT_EQ(number(TokenVerticalSpeedHold), 0.0);
    EXPECT_EQ(number(TokenYawDamper), 0.0);
}

TEST_F(Aircraft, AirspeedAndMachHoldExcludeEachOther)
{
    aircraft.apply(KeyAirspeedHold, 0);
    aircraft.apply(KeyMachHold, 0);
    EXPECT_EQ(number(TokenAirspeedHold), 0.0);
    EXPECT_EQ(number(TokenMachHold), 1.0);
    // The exclusion is tried in both directions: Mach hold has just cleared airspeed hold, and now
    // airspeed hold must clear Mach hold.
    aircraft.apply(KeyAirspeedHold, 0);
    EXPECT_EQ(number(TokenAirspeedHold), 1.0);
    EXPECT_EQ(number(TokenMachHold), 0.0);
}

TEST_F(Aircraft, SelectedValuesStepWithinTheirRanges)
{
    struct Case {
        const char* name;
        uint32_t token;
        double from;
        KeyEventId event;
        double to;
    };
    // Heading and course go round a circle, while altitude and Mach stop at their ends. The Mach
    // step from 0.29 catches cutting off where rounding is needed: 0.29 * 100 is slightly under 29
    // in a double, so cutting would give 28 and then 0.27. From 2^31 the setting is first brought
    // to .99, where an increase has no room left; from 1e300 it also becomes .99, and the decrease
    // gives .98.
    const Case cases[] = {
        // clang-format off
        {"heading up",             TokenSelectedHeading,       90,    KeyHeadingBugIncrease,      91},
        {"heading wraps 359 to 0", TokenSelectedHeading,       359,   KeyHeadingBugIncrease,      0},
        {"heading wraps 0 to 359", TokenSelectedHeading,       0,     KeyHeadingBugDecrease,      359},
        {"course wraps 0 to 359",  TokenVor1Course,            0,     KeyVor1CourseDecrease,      359},
        {"altitude up 100 ft",     TokenSelectedAltitude,      10000, KeyAltitudeBugIncrease,     10100},
        {"altitude stops at 0",    TokenSelectedAltitude,      0,     KeyAltitudeBugDecrease,     0},
        {"vertical speed down",    TokenSelectedVerticalSpeed, 0,     KeyVerticalSpeedDecrease,   -100},
        {"airspeed up 1 kt",       TokenSelectedAirspeed,      250,   KeyAirspeedIncrease,        251},
        {"airspeed down 1 kt",     TokenSelectedAirspeed,      250,   KeyAirspeedDecrease,        249},
        {"Mach up .01",            TokenSelectedMach,          0.78,  KeyMachIncrease,            0.79},
        {"Mach stops at .99",      TokenSelectedMach,          0.99,  KeyMachIncrease,            0.99},
        {"Mach down .01",          TokenSelectedMach,          0.29,  KeyMachDecrease,            0.28},
        // A setting no 32-bit whole number of hundredths holds is first
        // brought within .00 to .99, alike on both builds of the host.
        {"Mach from NaN",          TokenSelectedMach,          std::nan(""), KeyMachIncrease,     0.01},
        {"Mach from far above",    TokenSelectedMach,          1e300, KeyMachDecrease,            0.98},
        {"Mach from 2^31",         TokenSelectedMach,          2147483648.0, KeyMachIncrease,     0.99},
        {"Mach from far below",    TokenSelectedMach,          -1e300, KeyMachIncrease,           0.01},
        // clang-format on
    };
    for (const Case& c : cases) {
        // Written straight into the variable without a call to variableWritten, so the event has
        // to step from what the variable holds at that moment and not from a value remembered
        // earlier.
        variables.setFloat(c.token, c.from);
        aircraft.apply(c.event, 0);
        // Allows for the last few bits, since hundredths such as 0.79 have no exact double.
        EXPECT_DOUBLE_EQ(number(c.token), c.to) << c.name;
    }
}

TEST_F(Aircraft, AnUnknownEventIsNotedAndChangesNothing)
{
    EXPECT_FALSE(aircraft.apply(0x12345, 7));
    // Stops the test if nothing was noted, because the next line reads the first element.
    ASSERT_EQ(aircraft.unknownEvents.size(), 1u);
    // The event is kept together with its parameter. The parentheses around the value keep the
    // comma inside its braces from splitting the macro's arguments.
    EXPECT_EQ(aircraft.unknownEvents[0], (host::KeyEventSent{0x12345, 7}));
}

}  // namespace
