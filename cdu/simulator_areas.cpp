// The step and digit areas laid over the simulator's values: each sends the
// one event that steps its digits, and the simulator's selection follows that
// event, so the unit's selection follows too.
#include "cdu/cdu_routines.h"
#include "cdu/selection.h"

namespace {

// Radio, transponder and simulation-rate areas: the event itself moves the
// simulator's selection; the standby lines only drop their highlight.
uint32_t stepSimulatorField(KeyEventId event, SelectedField field)
{
    // The standby words do not change here, so without the reset guardAdmits would turn the lines
    // away and an old standby highlight would stay on show.
    resetRefreshGuards();
    // One event alone, so the value does change; selectSimulatorField sends the opposite event as
    // well to leave it as it was.
    sendKeyEvent(event);
    // An active field matches none of the fields the standby lines compare with, so their next
    // rewrite clears the highlight. For a radio field it also tells onTransferKey which radio to
    // swap.
    Selection = field;
    return 0;
}

// Clock areas: the unit keeps the clock selection, so the simulator's
// selection leaves its fields first.
uint32_t stepClockField(KeyEventId event, SelectedField field)
{
    // This sends the VOR2 course pair and also resets the refresh guards, so no separate reset is
    // needed. The simulator's plus and minus then act on no field the unit shows, while Selection
    // names the clock field.
    deselectSimulatorField();
    sendKeyEvent(event);
    // onTransferKey does nothing while a clock field is selected.
    Selection = field;
    return 0;
}

}  // namespace

// clang-format off
uint32_t GAUGE_CALL onNav1ActiveWholeDecrease(const void*, uint32_t)    { return stepSimulatorField(KeyNav1WholeDecrease,    Nav1Whole); }
// Both directions of a field store the same selection; only the event differs.
uint32_t GAUGE_CALL onNav1ActiveWholeIncrease(const void*, uint32_t)    { return stepSimulatorField(KeyNav1WholeIncrease,    Nav1Whole); }
uint32_t GAUGE_CALL onNav1ActiveFractionDecrease(const void*, uint32_t) { return stepSimulatorField(KeyNav1FractionDecrease, Nav1Fraction); }
uint32_t GAUGE_CALL onNav1ActiveFractionIncrease(const void*, uint32_t) { return stepSimulatorField(KeyNav1FractionIncrease, Nav1Fraction); }
uint32_t GAUGE_CALL onNav2ActiveWholeDecrease(const void*, uint32_t)    { return stepSimulatorField(KeyNav2WholeDecrease,    Nav2Whole); }
uint32_t GAUGE_CALL onNav2ActiveWholeIncrease(const void*, uint32_t)    { return stepSimulatorField(KeyNav2WholeIncrease,    Nav2Whole); }
uint32_t GAUGE_CALL onNav2ActiveFractionDecrease(const void*, uint32_t) { return stepSimulatorField(KeyNav2FractionDecrease, Nav2Fraction); }
uint32_t GAUGE_CALL onNav2ActiveFractionIncrease(const void*, uint32_t) { return stepSimulatorField(KeyNav2FractionIncrease, Nav2Fraction); }
// The ADF digits have increase areas only. Each area selects its digit, so the simulator's own
// minus can then step it down.
uint32_t GAUGE_CALL onAdfActiveHundredsIncrease(const void*, uint32_t)  { return stepSimulatorField(KeyAdfHundredsIncrease,  AdfHundreds); }
uint32_t GAUGE_CALL onAdfActiveTensIncrease(const void*, uint32_t)      { return stepSimulatorField(KeyAdfTensIncrease,      AdfTens); }
uint32_t GAUGE_CALL onAdfActiveUnitsIncrease(const void*, uint32_t)     { return stepSimulatorField(KeyAdfUnitsIncrease,     AdfUnits); }
uint32_t GAUGE_CALL onComActiveWholeDecrease(const void*, uint32_t)     { return stepSimulatorField(KeyComWholeDecrease,     ComWhole); }
uint32_t GAUGE_CALL onComActiveWholeIncrease(const void*, uint32_t)     { return stepSimulatorField(KeyComWholeIncrease,     ComWhole); }
uint32_t GAUGE_CALL onComActiveFractionDecrease(const void*, uint32_t)  { return stepSimulatorField(KeyComFractionDecrease,  ComFraction); }
uint32_t GAUGE_CALL onComActiveFractionIncrease(const void*, uint32_t)  { return stepSimulatorField(KeyComFractionIncrease,  ComFraction); }
// A single increase moves the digit one state on, 3 to 4 or 7 round to 0, whereas
// selectTransponderDigit sends eight to come back to the same digit.
uint32_t GAUGE_CALL onTransponderDigit1Increase(const void*, uint32_t)  { return stepSimulatorField(KeyXpdrDigit1Increase,   XpdrDigit1); }
uint32_t GAUGE_CALL onTransponderDigit2Increase(const void*, uint32_t)  { return stepSimulatorField(KeyXpdrDigit2Increase,   XpdrDigit2); }
uint32_t GAUGE_CALL onTransponderDigit3Increase(const void*, uint32_t)  { return stepSimulatorField(KeyXpdrDigit3Increase,   XpdrDigit3); }
uint32_t GAUGE_CALL onTransponderDigit4Increase(const void*, uint32_t)  { return stepSimulatorField(KeyXpdrDigit4Increase,   XpdrDigit4); }
// SimRate is numbered 29, apart from the other simulator fields, but its selection lives in the
// simulator too, so it takes the same path as the radios.
uint32_t GAUGE_CALL onSimRateDecrease(const void*, uint32_t)            { return stepSimulatorField(KeySimRateDecrease,      SimRate); }
uint32_t GAUGE_CALL onSimRateIncrease(const void*, uint32_t)            { return stepSimulatorField(KeySimRateIncrease,      SimRate); }
// The clock rows go through stepClockField; stepSimulatorField would leave the simulator's
// selection on whichever field it last held.
uint32_t GAUGE_CALL onClockHoursDecrease(const void*, uint32_t)         { return stepClockField(KeyClockHoursDecrease,       ClockHours); }
uint32_t GAUGE_CALL onClockHoursIncrease(const void*, uint32_t)         { return stepClockField(KeyClockHoursIncrease,       ClockHours); }
uint32_t GAUGE_CALL onClockMinutesDecrease(const void*, uint32_t)       { return stepClockField(KeyClockMinutesDecrease,     ClockMinutes); }
uint32_t GAUGE_CALL onClockMinutesIncrease(const void*, uint32_t)       { return stepClockField(KeyClockMinutesIncrease,     ClockMinutes); }
// The seconds have one area with a single event in place of a decrease and increase pair, and
// pressing it still selects ClockSeconds.
uint32_t GAUGE_CALL onClockSecondsKey(const void*, uint32_t)            { return stepClockField(KeyClockSecondsZero,         ClockSeconds); }
// clang-format on
