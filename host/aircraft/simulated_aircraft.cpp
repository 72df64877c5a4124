/*
 * Turns key events into changes of the simulator variables: radios, transponder, courses,
 * autopilot settings, simulation rate and clock. apply() offers an event to the radio, clock and
 * autopilot handlers in turn, and a stepping handler reads the current value from the variables,
 * steps it and writes it back. Some state lives beside the variables: selection_, which a radio or
 * rate step leaves behind for the plus and minus events to act on, vor2Course_, and clock_, the
 * time of day in seconds. setClock() copies clock_ out to the hour, minute and second variables;
 * variableWritten() carries a written time the other way.
 */
#include "host/aircraft/simulated_aircraft.h"

#include "framework/variable_tokens.h"
#include "host/common/bounded_log.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

constexpr double kSecondsPerDay = 24 * 3600;

// Where the aircraft starts: radios tuned, autopilot off, noon.
struct InitialValue {
    uint32_t token;
    // True stores the value as an integer word, false as a floating-point number. It must match
    // how the token is read later: stepVhf() and stepAdf() use getInteger(), stepAngle() and
    // stepValue() use getFloat().
    bool integer;
    // A double holds the BCD words too: 0x0344 passes through as 836 and comes back exact in the
    // cast to uint32_t.
    double value;
};

constexpr InitialValue kInitialValues[] = {
    // clang-format off
    // token                       integer  value
    {TokenAdfFrequency,            true,    0x0344},  // 344 kHz
    {TokenAdfExtendedAvailable,    false,   0},
    {TokenAdfExtension,            true,    0},
    {TokenComFrequency,            true,    0x2280},  // 122.80 MHz
    {TokenNav1Frequency,           true,    0x1390},  // 113.90 MHz
    {TokenNav2Frequency,           true,    0x1680},  // 116.80 MHz
    {TokenTransponderCode,         true,    0x1200},
    {TokenVor1Course,              false,   0},
    {TokenSelectedHeading,         false,   90},
    {TokenSelectedAltitude,        false,   10000},
    {TokenSelectedAirspeed,        false,   250},
    {TokenSelectedMach,            false,   0.78},
    {TokenSelectedVerticalSpeed,   false,   0},
    {TokenInstrumentsAvailable,    false,   1},
    {TokenDisplayUnits,            false,   0},
    {TokenSimulationRate,          false,   1},
    // clang-format on
};

// The autopilot's mode toggles and the variable each flips.
struct ModeToggle {
    KeyEventId event;
    uint32_t token;
};

// The constructor walks this table as well, so a new row both starts switched off and toggles on
// its event. Airspeed and Mach hold are left out because engaging one has to clear the other,
// which a plain toggle does not do.
constexpr ModeToggle kModeToggles[] = {
    // clang-format off
    // event                    token
    {KeyAttitudeHold,           TokenAttitudeHold},
    {KeyLocalizerHold,          TokenLocalizerHold},
    {KeyApproachHold,           TokenApproachHold},
    {KeyWingLeveler,            TokenWingLeveler},
    {KeyBackCourseHold,         TokenBackCourseHold},
    {KeyNav1Hold,               TokenNav1Hold},
    {KeyHeadingHold,            TokenHeadingHold},
    {KeyAltitudeHold,           TokenAltitudeHold},
    {KeyVerticalSpeedHold,      TokenVerticalSpeedHold},
    {KeyYawDamperToggle,        TokenYawDamper},
    {KeyAutothrottleArm,        TokenAutothrottleArmed},
    {KeyTakeoffGoAround,        TokenTakeoffPowerActive},
    // clang-format on
};

// The selected values the panel's knobs step: step size and range.
struct SelectedValueStep {
    KeyEventId increase;
    KeyEventId decrease;
    uint32_t token;
    // Positive, since the decrease event negates it, and never 0, since stepValue() divides by its
    // magnitude.
    double step;
    ValueRange range;
};

constexpr SelectedValueStep kSelectedValueSteps[] = {
    // clang-format off
    // increase                  decrease                   token                        step  range
    {KeyAltitudeBugIncrease,     KeyAltitudeBugDecrease,    TokenSelectedAltitude,       100,  kSelectedAltitudeRange},
    {KeyVerticalSpeedIncrease,   KeyVerticalSpeedDecrease,  TokenSelectedVerticalSpeed,  100,  kSelectedVerticalSpeedRange},
    {KeyAirspeedIncrease,        KeyAirspeedDecrease,       TokenSelectedAirspeed,       1,    kSelectedAirspeedRange},
    // clang-format on
};

// Any value but zero counts as set, NaN included; -0.0 compares equal to 0.0 and counts as clear.
bool isSet(double value)
{
    return value != 0.0;
}

}  // namespace

SimulatedAircraft::SimulatedAircraft(Variables& variables) : variables_(variables)
{
    for (const InitialValue& initial : kInitialValues) {
        if (initial.integer) {
            variables_.setInteger(initial.token, static_cast<uint32_t>(initial.value));
        } else {
            variables_.setFloat(initial.token, initial.value);
        }
    }
    for (const ModeToggle& mode : kModeToggles) {
        setFlag(mode.token, false);
    }
    // These three flags have no row in kModeToggles, so the loop above does not reach them.
    setFlag(TokenAutopilotEngaged, false);
    setFlag(TokenAirspeedHold, false);
    setFlag(TokenMachHold, false);
    // Going through setClock() makes clock_ and the three clock variables agree from the start:
    // 43200 seconds, shown as 12, 0 and 0.
    setClock(12 * 3600);
}

// Returns true once a handler has claimed the event. The value matters to the radio set events
// alone; for an event nobody claims it is recorded with the event in unknownEvents, and no
// variable changes.
bool SimulatedAircraft::apply(KeyEventId event, uint32_t value)
{
    if (applyRadioEvent(event, value) || applyClockEvent(event) || applyAutopilotEvent(event)) {
        return true;
    }
    switch (event) {
    case KeySelectedIncrease:
        stepSelected(Direction::Up);
        return true;
    case KeySelectedDecrease:
        stepSelected(Direction::Down);
        return true;
    case KeySimRateIncrease:
    case KeySimRateDecrease:
        variables_.setFloat(
            TokenSimulationRate,
            stepSimulationRate(variables_.getFloat(TokenSimulationRate),
                               event == KeySimRateIncrease ? Direction::Up : Direction::Down));
        // Selects the rate as the radio steps select their item, so a following plus or minus
        // doubles or halves it again.
        selection_ = SelectSimRate;
        return true;
    default:
        keepFirst(unknownEvents, KeyEventSent{event, value}, unknownEventsDropped,
                  kKeptUnknownEvents);
        return false;
    }
}

// ---- Radios ------------------------------------------------------------------------

bool SimulatedAircraft::applyRadioEvent(KeyEventId event, uint32_t value)
{
    // Each whole or fraction step also selects that item, as the simulator's
    // own radio keys do.
    struct VhfStep {
        KeyEventId event;
        uint32_t token;
        VhfBand band;
        // True steps the MHz with stepVhfWhole(), false the hundredths with stepVhfFraction().
        bool whole;
        Direction direction;
        // Has to name the same radio and part as token and whole: stepSelected() works those out
        // again from the selection alone, so a row that disagreed would make plus and minus tune
        // something else.
        uint32_t selection;
    };
    static constexpr VhfStep kVhfSteps[] = {
        // clang-format off
        // event                     token               band           whole  direction        selection
        {KeyComWholeDecrease,        TokenComFrequency,  VhfBand::Com,  true,  Direction::Down, SelectComWhole},
        {KeyComWholeIncrease,        TokenComFrequency,  VhfBand::Com,  true,  Direction::Up,   SelectComWhole},
        {KeyComFractionDecrease,     TokenComFrequency,  VhfBand::Com,  false, Direction::Down, SelectComFraction},
        {KeyComFractionIncrease,     TokenComFrequency,  VhfBand::Com,  false, Direction::Up,   SelectComFraction},
        {KeyNav1WholeDecrease,       TokenNav1Frequency, VhfBand::Nav,  true,  Direction::Down, SelectNav1Whole},
        {KeyNav1WholeIncrease,       TokenNav1Frequency, VhfBand::Nav,  true,  Direction::Up,   SelectNav1Whole},
        {KeyNav1FractionDecrease,    TokenNav1Frequency, VhfBand::Nav,  false, Direction::Down, SelectNav1Fraction},
        {KeyNav1FractionIncrease,    TokenNav1Frequency, VhfBand::Nav,  false, Direction::Up,   SelectNav1Fraction},
        {KeyNav2WholeDecrease,       TokenNav2Frequency, VhfBand::Nav,  true,  Direction::Down, SelectNav2Whole},
        {KeyNav2WholeIncrease,       TokenNav2Frequency, VhfBand::Nav,  true,  Direction::Up,   SelectNav2Whole},
        {KeyNav2FractionDecrease,    TokenNav2Frequency, VhfBand::Nav,  false, Direction::Down, SelectNav2Fraction},
        {KeyNav2FractionIncrease,    TokenNav2Frequency, VhfBand::Nav,  false, Direction::Up,   SelectNav2Fraction},
        // clang-format on
    };
    for (const VhfStep& step : kVhfSteps) {
        if (step.event == event) {
            stepVhf(step.token, step.band, step.whole, step.direction);
            selection_ = step.selection;
            return true;
        }
    }

    struct DigitStep {
        KeyEventId event;
        // Serves twice, as the index into kDigits in stepAdf() and as the offset from
        // SelectAdfHundreds.
        int digit;
        Direction direction;
    };
    static constexpr DigitStep kAdfSteps[] = {
        // clang-format off
        // event                     digit  direction
        {KeyAdfHundredsIncrease,     0,     Direction::Up},
        {KeyAdfTensIncrease,         1,     Direction::Up},
        {KeyAdfUnitsIncrease,        2,     Direction::Up},
        {KeyAdfHundredsDecrease,     0,     Direction::Down},
        {KeyAdfTensDecrease,         1,     Direction::Down},
        {KeyAdfUnitsDecrease,        2,     Direction::Down},
        // clang-format on
    };
    for (const DigitStep& step : kAdfSteps) {
        if (step.event == event) {
            stepAdf(step.digit, step.direction);
            // Relies on the hundreds, tens and units selections being consecutive in that order;
            // stepSelected() subtracts the same base to get the digit back.
            selection_ = SelectAdfHundreds + static_cast<uint32_t>(step.digit);
            return true;
        }
    }
    // Ordered by digit, the leftmost first. There are no decrease events here: a digit goes down
    // through its selection. From 0x1200, the digit 1 increase gives 0x2200 and selects that
    // digit, and KeySelectedDecrease then returns it to 0x1200.
    static constexpr KeyEventId kTransponderIncreases[] = {
        KeyXpdrDigit1Increase,
        KeyXpdrDigit2Increase,
        KeyXpdrDigit3Increase,
        KeyXpdrDigit4Increase,
    };
    for (int digit = 1; digit <= 4; ++digit) {
        if (kTransponderIncreases[digit - 1] == event) {
            stepTransponder(digit, Direction::Up);
            selection_ = SelectXpdrDigit1 + static_cast<uint32_t>(digit - 1);
            return true;
        }
    }

    switch (event) {
    case KeyVor1CourseIncrease:
    case KeyVor1CourseDecrease:
        stepAngle(TokenVor1Course, event == KeyVor1CourseIncrease ? 1 : -1);
        selection_ = SelectVor1Course;
        return true;
    case KeyVor2CourseIncrease:
    case KeyVor2CourseDecrease:
        // A decrease adds 359 rather than subtracting 1, which keeps the operand of fmod from
        // going negative: 0 + 359 gives 359, and 90 + 359 = 449 gives 89. This course is held in
        // vor2Course_ and not written to a variable here.
        vor2Course_ = std::fmod(vor2Course_ + (event == KeyVor2CourseIncrease ? 1 : 359), 360.0);
        selection_ = SelectVor2Course;
        return true;
    // The set events take the value in the radio's own encoding.
    case KeyComSet:
        // The set events pass the word on as given and leave selection_ alone, so plus and minus
        // go on stepping the item selected before.
        variables_.setInteger(TokenComFrequency, value);
        return true;
    case KeyNav1Set:
        variables_.setInteger(TokenNav1Frequency, value);
        return true;
    case KeyNav2Set:
        variables_.setInteger(TokenNav2Frequency, value);
        return true;
    case KeyAdfSet:
        variables_.setInteger(TokenAdfFrequency, value);
        return true;
    case KeyAdfExtensionSet:
        variables_.setInteger(TokenAdfExtension, value);
        return true;
    default:
        return false;
    }
}

// The band matters for whole steps only, where it sets the ends of the wrap: COM 0x3695 goes up to
// 0x1895. A fraction step wraps without touching the MHz: 0x1395 goes up to 0x1300.
void SimulatedAircraft::stepVhf(uint32_t token, VhfBand band, bool whole, Direction direction)
{
    uint32_t frequency = variables_.getInteger(token);
    variables_.setInteger(token, whole ? stepVhfWhole(frequency, band, direction)
                                       : stepVhfFraction(frequency, direction));
}

// With the sign bit masked off, -0.0 reads as normal mode like 0.0, while 1.0 reads as extended.
bool SimulatedAircraft::adfExtended() const
{
    // The same test the radio unit makes: any bit but the sign.
    return (variables_.getBits(TokenAdfExtendedAvailable) & 0x7FFFFFFFFFFFFFFFull) != 0;
}

// Both words are written back because one step can change both. In extended mode a hundreds
// increase at 999 kHz (0x0999, extension 0) gives 0x0099 with extension 0x0100, which is 1099 kHz.
// In normal mode the extension comes back unchanged.
void SimulatedAircraft::stepAdf(int digit, Direction direction)
{
    static constexpr AdfDigit kDigits[] = {AdfDigit::Hundreds, AdfDigit::Tens, AdfDigit::Units};
    AdfTuning tuning{variables_.getInteger(TokenAdfFrequency),
                     variables_.getInteger(TokenAdfExtension)};
    tuning = stepAdfDigit(tuning, kDigits[digit], adfExtended(), direction);
    variables_.setInteger(TokenAdfFrequency, tuning.frequency);
    variables_.setInteger(TokenAdfExtension, tuning.extension);
}

void SimulatedAircraft::stepTransponder(int digit, Direction direction)
{
    variables_.setInteger(
        TokenTransponderCode,
        stepTransponderDigit(variables_.getInteger(TokenTransponderCode), digit, direction));
}

// Steps whatever item the last selecting event left in selection_, and does not change the
// selection, so repeated plus and minus events stay on the same item.
void SimulatedAircraft::stepSelected(Direction direction)
{
    bool up = direction == Direction::Up;
    switch (selection_) {
    case SelectComWhole:
    case SelectComFraction:
        stepVhf(TokenComFrequency, VhfBand::Com, selection_ == SelectComWhole, direction);
        break;
    case SelectNav1Whole:
    case SelectNav1Fraction:
        stepVhf(TokenNav1Frequency, VhfBand::Nav, selection_ == SelectNav1Whole, direction);
        break;
    case SelectNav2Whole:
    case SelectNav2Fraction:
        stepVhf(TokenNav2Frequency, VhfBand::Nav, selection_ == SelectNav2Whole, direction);
        break;
    case SelectXpdrDigit1:
    case SelectXpdrDigit2:
    case SelectXpdrDigit3:
    case SelectXpdrDigit4:
        // The selections count from 0 at SelectXpdrDigit1 and must be consecutive;
        // stepTransponder() counts its digits from 1.
        stepTransponder(static_cast<int>(selection_ - SelectXpdrDigit1) + 1, direction);
        break;
    case SelectVor1Course:
        stepAngle(TokenVor1Course, up ? 1 : -1);
        break;
    case SelectVor2Course:
        vor2Course_ = std::fmod(vor2Course_ + (up ? 1 : 359), 360.0);
        break;
    case SelectAdfHundreds:
    case SelectAdfTens:
    case SelectAdfUnits:
        stepAdf(static_cast<int>(selection_ - SelectAdfHundreds), direction);
        break;
    case SelectSimRate:
        variables_.setFloat(
            TokenSimulationRate,
            stepSimulationRate(variables_.getFloat(TokenSimulationRate), direction));
        break;
    default:
        break;  // nothing selected: plus and minus do nothing
    }
}

// ---- Clock -------------------------------------------------------------------------

bool SimulatedAircraft::applyClockEvent(KeyEventId event)
{
    // The hour is kept in seconds, the minute as a count from 0 to 59. At 10:59:20, clock_ is
    // 39560, so hour is 36000, minute 59 and second 20.
    double hour = std::floor(clock_ / 3600) * 3600;
    double minute = std::floor(std::fmod(clock_, 3600) / 60);
    double second = std::fmod(clock_, 60);
    switch (event) {
    case KeyClockHoursIncrease:
        // Hours, unlike minutes, carry through midnight, since setClock() wraps the whole day:
        // 23:30 becomes 0:30.
        setClock(clock_ + 3600);
        return true;
    case KeyClockHoursDecrease:
        setClock(clock_ - 3600);
        return true;
    // Minutes wrap within the hour, as on a watch being set.
    case KeyClockMinutesIncrease:
        // From 10:59:20 the minute wraps to 0 and the result is 36000 + 0 + 20, which is 10:00:20
        // with the hour unchanged.
        setClock(hour + std::fmod(minute + 1, 60) * 60 + second);
        return true;
    case KeyClockMinutesDecrease:
        // Adding 59 is one step back modulo 60 without a negative operand: minute 0 becomes 59.
        setClock(hour + std::fmod(minute + 59, 60) * 60 + second);
        return true;
    case KeyClockSecondsZero:
        setClock(clock_ - second);
        return true;
    default:
        return false;
    }
}

// Brings any finite time into one day before storing it. fmod keeps the sign of its operand, so an
// hour back from 0:30 gives -1800, and adding a day makes that 84600, or 23:30.
void SimulatedAircraft::setClock(double secondsOfDay)
{
    clock_ = std::fmod(secondsOfDay, kSecondsPerDay);
    if (clock_ < 0) {
        clock_ += kSecondsPerDay;
    }
    writeClock();
}

void SimulatedAircraft::advanceClock(double seconds)
{
    setClock(clock_ + seconds);
}

// Hours and minutes are written whole, while the seconds keep their fraction, so small advances of
// the clock are not lost from view.
void SimulatedAircraft::writeClock()
{
    variables_.setFloat(TokenClockHours, std::floor(clock_ / 3600));
    variables_.setFloat(TokenClockMinutes, std::floor(std::fmod(clock_, 3600) / 60));
    variables_.setFloat(TokenClockSeconds, std::fmod(clock_, 60));
}

// Call it after the new value is stored, as it reads all three clock variables back. Other tokens
// are ignored.
void SimulatedAircraft::variableWritten(uint32_t token)
{
    if (token == TokenClockHours || token == TokenClockMinutes || token == TokenClockSeconds) {
        double written = variables_.getFloat(TokenClockHours) * 3600 +
                         variables_.getFloat(TokenClockMinutes) * 60 +
                         variables_.getFloat(TokenClockSeconds);
        // A time that is no number (NaN, infinite) leaves the clock where it
        // was: a simulator's clock always has one, and a NaN would come out of
        // each C library's arithmetic with other bits.
        if (!std::isfinite(written)) {
            return;
        }
        // The first fmod leaves a value between minus and plus one day, adding a day makes it
        // positive, and the second fmod brings it below one day. Hours of -1 give -3600, then
        // 82800, which is 23:00. Hours of 25 give 3600, yet the variable shows 25 until the next
        // setClock() rewrites it as a time of day.
        clock_ = std::fmod(std::fmod(written, kSecondsPerDay) + kSecondsPerDay, kSecondsPerDay);
        // The variables stay as written, so that a test sees exactly its values.
    }
}

// ---- Autopilot -----------------------------------------------------------------------

bool SimulatedAircraft::applyAutopilotEvent(KeyEventId event)
{
    for (const ModeToggle& mode : kModeToggles) {
        if (mode.event == event) {
            toggle(mode.token);
            return true;
        }
    }
    for (const SelectedValueStep& step : kSelectedValueSteps) {
        if (step.increase == event || step.decrease == event) {
            stepValue(step.token, step.increase == event ? step.step : -step.step, step.range);
            return true;
        }
    }
    switch (event) {
    case KeyAutopilotOn:
        setFlag(TokenAutopilotEngaged, true);
        return true;
    case KeyAutopilotOff:
        // Only the engaged flag changes; the hold modes keep their own flags.
        setFlag(TokenAutopilotEngaged, false);
        return true;
    case KeyYawDamperOff:
        setFlag(TokenYawDamper, false);
        return true;
    case KeyVerticalSpeedHoldOff:
        setFlag(TokenVerticalSpeedHold, false);
        return true;
    // Airspeed and Mach hold are one speed mode held two ways: engaging
    // either drops the other.
    case KeyAirspeedHold:
        toggle(TokenAirspeedHold);
        // Tested after the toggle, so the other mode is dropped only when this one has just come
        // on. With Mach hold on, a first event gives airspeed hold alone, and a second leaves both
        // off.
        if (isSet(variables_.getFloat(TokenAirspeedHold))) {
            setFlag(TokenMachHold, false);
        }
        return true;
    case KeyMachHold:
        toggle(TokenMachHold);
        if (isSet(variables_.getFloat(TokenMachHold))) {
            setFlag(TokenAirspeedHold, false);
        }
        return true;
    case KeyHeadingBugIncrease:
        stepAngle(TokenSelectedHeading, 1);
        return true;
    case KeyHeadingBugDecrease:
        stepAngle(TokenSelectedHeading, -1);
        return true;
    case KeyMachIncrease:
    case KeyMachDecrease: {
        // Kept in whole hundredths so that repeated steps do not drift.
        // A setting outside 0 to .99 (NaN included) is first brought within
        // it, so no conversion leaves the range of a 32-bit whole number,
        // where the two builds' libraries differ.
        double mach = variables_.getFloat(TokenSelectedMach);
        // A comparison with NaN is false, so NaN takes the lowest bound here; std::clamp would
        // pass it through to lround.
        mach = mach >= kSelectedMachRange.lowest ? std::min(mach, kSelectedMachRange.highest)
                                                 : kSelectedMachRange.lowest;
        // Rounds rather than truncates: 0.29 * 100 comes out just under 29, and a plain cast would
        // make it 28.
        int32_t hundredths = static_cast<int32_t>(std::lround(mach * 100));
        hundredths += event == KeyMachIncrease ? 1 : -1;
        // Stops at the ends instead of wrapping: 99 + 1 goes back to 99 and 0 - 1 to 0.
        hundredths = std::clamp(hundredths, 0, 99);
        variables_.setFloat(TokenSelectedMach, static_cast<double>(hundredths) / 100);
        return true;
    }
    default:
        return false;
    }
}

void SimulatedAircraft::toggle(uint32_t token)
{
    setFlag(token, !isSet(variables_.getFloat(token)));
}

void SimulatedAircraft::setFlag(uint32_t token, bool on)
{
    variables_.setFloat(token, on ? 1.0 : 0.0);
}

// First rounds the value to the nearest multiple of the step, then moves one step and stops at the
// range's ends. With steps of 100, 10040 goes up to 10100, and 10060 goes down to 10000, because
// it is rounded to 10100 first.
void SimulatedAircraft::stepValue(uint32_t token, double step, ValueRange range)
{
    double value = std::round(variables_.getFloat(token) / std::fabs(step)) * std::fabs(step);
    variables_.setFloat(token, std::clamp(value + step, range.lowest, range.highest));
}

void SimulatedAircraft::stepAngle(uint32_t token, double step)
{
    // Whole degrees 0 to 359; 360 is shown as 0.
    double degrees = std::fmod(std::round(variables_.getFloat(token)) + step, 360.0);
    // fmod keeps the sign, so one step down from 0 gives -1, which becomes 359. One step up from
    // 359 gives 0 in the fmod already.
    variables_.setFloat(token, degrees < 0 ? degrees + 360 : degrees);
}

}  // namespace host
