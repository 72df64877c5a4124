// The selection state, the steps that move the simulator's own selection, and
// the standby lines' refresh guards.
#include "cdu/selection.h"

constinit SelectedField Selection = NoField;
constinit RefreshGuardFlags RefreshGuards = {};

namespace {

constexpr int kTransponderDigitStates = 8;

struct SelectionPair {
    SelectedField field;
    KeyEventId increase;
    KeyEventId decrease;
};

// field               increase                  decrease
constexpr SelectionPair kSelectionPairs[] = {
    {Nav1Whole,         KeyNav1WholeIncrease,     KeyNav1WholeDecrease},
    {Nav1Fraction,      KeyNav1FractionIncrease,  KeyNav1FractionDecrease},
    {Nav2Whole,         KeyNav2WholeIncrease,     KeyNav2WholeDecrease},
    {Nav2Fraction,      KeyNav2FractionIncrease,  KeyNav2FractionDecrease},
    {AdfHundreds,       KeyAdfHundredsIncrease,   KeyAdfHundredsDecrease},
    {AdfTens,           KeyAdfTensIncrease,       KeyAdfTensDecrease},
    {AdfUnits,          KeyAdfUnitsIncrease,      KeyAdfUnitsDecrease},
    {ComWhole,          KeyComWholeIncrease,      KeyComWholeDecrease},
    {ComFraction,       KeyComFractionIncrease,   KeyComFractionDecrease},
    {SimRate,           KeySimRateIncrease,       KeySimRateDecrease},
};

struct DigitSelection {
    SelectedField field;
    KeyEventId increase;
};

// field               increase
constexpr DigitSelection kTransponderDigits[] = {
    {XpdrDigit1,        KeyXpdrDigit1Increase},
    {XpdrDigit2,        KeyXpdrDigit2Increase},
    {XpdrDigit3,        KeyXpdrDigit3Increase},
    {XpdrDigit4,        KeyXpdrDigit4Increase},
};

}  // namespace

void selectSimulatorField(KeyEventId increase, KeyEventId decrease)
{
    sendKeyEvent(increase);
    sendKeyEvent(decrease);
}

void selectTransponderDigit(KeyEventId increase)
{
    for (int i = 0; i < kTransponderDigitStates; ++i) {
        sendKeyEvent(increase);
    }
}

void selectInSimulator(SelectedField field)
{
    for (const SelectionPair& pair : kSelectionPairs) {
        if (pair.field == field) {
            selectSimulatorField(pair.increase, pair.decrease);
            return;
        }
    }
    for (const DigitSelection& digit : kTransponderDigits) {
        if (digit.field == field) {
            selectTransponderDigit(digit.increase);
            return;
        }
    }
}

void deselectSimulatorField()
{
    // The second course of VOR2 is shown nowhere on the unit, so selecting it
    // takes the simulator's selection off every line.
    selectSimulatorField(KeyVor2CourseIncrease, KeyVor2CourseDecrease);
    resetRefreshGuards();
}

void resetRefreshGuards()
{
    RefreshGuards.nav1.stale = true;
    RefreshGuards.nav2.stale = true;
    RefreshGuards.adf.stale = true;
    RefreshGuards.com.stale = true;
}

bool guardAdmits(RefreshGuard& guard, uint32_t frequency, uint32_t extension)
{
    if (!guard.stale && guard.frequency == frequency && guard.extension == extension) {
        return false;
    }
    guard = RefreshGuard{frequency, extension, false};
    return true;
}
