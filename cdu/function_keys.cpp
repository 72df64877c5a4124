// The function keys under the screen, but for the transfer key: plus and
// minus step the selected field, next walks through every field, clear drops
// the selection.
#include "cdu/cdu_routines.h"
#include "cdu/selection.h"
#include "cdu/standby.h"

namespace {

// Plus and minus only step: the selection, the refresh guards and the
// simulator's selection stay as they are (a standby line sees its changed
// value by itself).
void stepSelectedField(Direction direction)
{
    bool up = direction == Direction::Up;
    switch (Selection) {
    case Nav1Whole:
    case Nav1Fraction:
    case Nav2Whole:
    case Nav2Fraction:
    case AdfHundreds:
    case AdfTens:
    case AdfUnits:
    case ComWhole:
    case ComFraction:
    case XpdrDigit1:
    case XpdrDigit2:
    case XpdrDigit3:
    case XpdrDigit4:
    case SimRate:
        // The simulator steps whatever it has selected, which is this field.
        sendKeyEvent(up ? KeySelectedIncrease : KeySelectedDecrease);
        break;
    case ClockHours:
        sendKeyEvent(up ? KeyClockHoursIncrease : KeyClockHoursDecrease);
        break;
    case ClockMinutes:
        sendKeyEvent(up ? KeyClockMinutesIncrease : KeyClockMinutesDecrease);
        break;
    case ClockSeconds:
        sendKeyEvent(KeyClockSecondsZero);  // seconds have one event, either way
        break;
    case Nav1StandbyWhole:
        stepWhole(Radio::Nav1, direction);
        break;
    case Nav1StandbyFraction:
        stepFraction(Radio::Nav1, direction);
        break;
    case Nav2StandbyWhole:
        stepWhole(Radio::Nav2, direction);
        break;
    case Nav2StandbyFraction:
        stepFraction(Radio::Nav2, direction);
        break;
    case AdfStandbyHundreds:
        stepAdfHundreds(direction);
        break;
    case AdfStandbyTens:
        stepAdfTens(direction);
        break;
    case AdfStandbyUnits:
        stepAdfUnits(direction);
        break;
    case ComStandbyWhole:
        stepWhole(Radio::Com, direction);
        break;
    case ComStandbyFraction:
        stepFraction(Radio::Com, direction);
        break;
    case NoField:
        break;
    }
}

// One past the last field: the next key wraps there to the first.
constexpr uint32_t kPastLastField = SimRate + 1;
// The values nothing assigns, skipped by the next key.
constexpr uint32_t kFirstUnusedField = ClockSeconds + 1;

}  // namespace

uint32_t GAUGE_CALL onPlusKey(const void*, uint32_t)
{
    stepSelectedField(Direction::Up);
    return 0;
}

uint32_t GAUGE_CALL onMinusKey(const void*, uint32_t)
{
    stepSelectedField(Direction::Down);
    return 0;
}

// NoField, Nav1Whole ... ClockSeconds, Nav1StandbyWhole ... SimRate, Nav1Whole.
// Unlike a left line key it always deselects first, so the simulator's
// selection is cleared even when the new field is one of the simulator's.
uint32_t GAUGE_CALL onNextKey(const void*, uint32_t)
{
    uint32_t field = Selection;
    if (field < kPastLastField) {
        ++field;
    }
    if (field == kFirstUnusedField) {
        field = Nav1StandbyWhole;
    }
    if (field == kPastLastField) {
        field = Nav1Whole;
    }
    Selection = static_cast<SelectedField>(field);
    deselectSimulatorField();
    selectInSimulator(Selection);
    return 0;
}

uint32_t GAUGE_CALL onClearKey(const void*, uint32_t)
{
    Selection = NoField;
    deselectSimulatorField();
    return 0;
}
