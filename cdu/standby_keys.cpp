// The areas over the standby values, and the transfer key that swaps a
// radio's standby and active frequencies.
#include "cdu/cdu_records.h"
#include "cdu/cdu_routines.h"
#include "cdu/selection.h"
#include "cdu/standby.h"
#include "framework/source_value.h"

namespace {

// Step first, then select the field, then deselect: the standby line must
// rewrite with the new value and the new highlight together.
uint32_t stepRadioArea(void (*step)(Radio, Direction), Radio radio, Direction direction,
                       SelectedField field)
{
    step(radio, direction);
    Selection = field;
    deselectSimulatorField();
    return 0;
}

// The ADF standby row only has increase areas; the minus key steps down.
uint32_t stepAdfArea(void (*step)(Direction), SelectedField field)
{
    step(Direction::Up);
    Selection = field;
    deselectSimulatorField();
    return 0;
}

constexpr Direction kDown = Direction::Down;
constexpr Direction kUp = Direction::Up;

// Sends the standby word as the radio's new active frequency and keeps the
// old active frequency as the standby word.
void transferRadio(Radio radio, TextLine activeLine, KeyEventId setEvent)
{
    uint32_t active = sourceInteger(textLines[activeLine].sources[0]);
    RadioBcd& standby = standbyWord(radio);
    sendKeyEvent(setEvent, standby);
    standby = active;
}

// The same for both ADF words, frequency first; both are swapped in either
// ADF mode, so a later change of mode finds them consistent.
void transferAdf()
{
    const StringElement& activeLine = textLines[LineAdfActive];
    AdfBcd activeFrequency = sourceInteger(activeLine.sources[AdfSourceFrequency]);
    sendKeyEvent(KeyAdfSet, StandbyFrequencies.adf);
    AdfExtension setAside = StandbyFrequencies.adfExtension;
    StandbyFrequencies.adf = activeFrequency;

    AdfExtension activeExtension = sourceInteger(activeLine.sources[AdfSourceExtension]);
    sendKeyEvent(KeyAdfExtensionSet, setAside);
    StandbyFrequencies.adfExtension = activeExtension;
}

}  // namespace

// clang-format off
uint32_t GAUGE_CALL onNav1StandbyWholeDecrease(const void*, uint32_t)    { return stepRadioArea(stepWhole,    Radio::Nav1, kDown, Nav1StandbyWhole); }
uint32_t GAUGE_CALL onNav1StandbyWholeIncrease(const void*, uint32_t)    { return stepRadioArea(stepWhole,    Radio::Nav1, kUp,   Nav1StandbyWhole); }
uint32_t GAUGE_CALL onNav1StandbyFractionDecrease(const void*, uint32_t) { return stepRadioArea(stepFraction, Radio::Nav1, kDown, Nav1StandbyFraction); }
uint32_t GAUGE_CALL onNav1StandbyFractionIncrease(const void*, uint32_t) { return stepRadioArea(stepFraction, Radio::Nav1, kUp,   Nav1StandbyFraction); }
uint32_t GAUGE_CALL onNav2StandbyWholeDecrease(const void*, uint32_t)    { return stepRadioArea(stepWhole,    Radio::Nav2, kDown, Nav2StandbyWhole); }
uint32_t GAUGE_CALL onNav2StandbyWholeIncrease(const void*, uint32_t)    { return stepRadioArea(stepWhole,    Radio::Nav2, kUp,   Nav2StandbyWhole); }
uint32_t GAUGE_CALL onNav2StandbyFractionDecrease(const void*, uint32_t) { return stepRadioArea(stepFraction, Radio::Nav2, kDown, Nav2StandbyFraction); }
uint32_t GAUGE_CALL onNav2StandbyFractionIncrease(const void*, uint32_t) { return stepRadioArea(stepFraction, Radio::Nav2, kUp,   Nav2StandbyFraction); }
uint32_t GAUGE_CALL onAdfStandbyHundredsIncrease(const void*, uint32_t)  { return stepAdfArea(stepAdfHundreds, AdfStandbyHundreds); }
uint32_t GAUGE_CALL onAdfStandbyTensIncrease(const void*, uint32_t)      { return stepAdfArea(stepAdfTens,     AdfStandbyTens); }
uint32_t GAUGE_CALL onAdfStandbyUnitsIncrease(const void*, uint32_t)     { return stepAdfArea(stepAdfUnits,    AdfStandbyUnits); }
uint32_t GAUGE_CALL onComStandbyWholeDecrease(const void*, uint32_t)     { return stepRadioArea(stepWhole,    Radio::Com,  kDown, ComStandbyWhole); }
uint32_t GAUGE_CALL onComStandbyWholeIncrease(const void*, uint32_t)     { return stepRadioArea(stepWhole,    Radio::Com,  kUp,   ComStandbyWhole); }
uint32_t GAUGE_CALL onComStandbyFractionDecrease(const void*, uint32_t)  { return stepRadioArea(stepFraction, Radio::Com,  kDown, ComStandbyFraction); }
uint32_t GAUGE_CALL onComStandbyFractionIncrease(const void*, uint32_t)  { return stepRadioArea(stepFraction, Radio::Com,  kUp,   ComStandbyFraction); }
// clang-format on

// Acts on the radio the selection belongs to; leaves the selection, the
// refresh guards and the simulator's selection as they are.
uint32_t GAUGE_CALL onTransferKey(const void*, uint32_t)
{
    switch (Selection) {
    case Nav1Whole:
    case Nav1Fraction:
    case Nav1StandbyWhole:
    case Nav1StandbyFraction:
        transferRadio(Radio::Nav1, LineNav1Active, KeyNav1Set);
        break;
    case Nav2Whole:
    case Nav2Fraction:
    case Nav2StandbyWhole:
    case Nav2StandbyFraction:
        transferRadio(Radio::Nav2, LineNav2Active, KeyNav2Set);
        break;
    case AdfHundreds:
    case AdfTens:
    case AdfUnits:
    case AdfStandbyHundreds:
    case AdfStandbyTens:
    case AdfStandbyUnits:
        transferAdf();
        break;
    case ComWhole:
    case ComFraction:
    case ComStandbyWhole:
    case ComStandbyFraction:
        transferRadio(Radio::Com, LineComActive, KeyComSet);
        break;
    default:
        break;  // transponder, clock, simulation rate, nothing: no radio
    }
    return 0;
}
