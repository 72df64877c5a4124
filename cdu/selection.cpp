// The selection state, the steps that move the simulator's own selection, and
// the standby lines' refresh guards.
#include "cdu/selection.h"

#include "cdu/selection_events.h"

constinit SelectedField Selection = NoField;
constinit RefreshGuardFlags RefreshGuards = {};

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
    selectSimulatorField(kDeselectPair.increase, kDeselectPair.decrease);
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
