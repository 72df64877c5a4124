// The line keys beside the screen. Each press moves along its row's cycle of
// fields: to the next one from within the cycle, to the first from anywhere
// else. Left keys work on the simulator's values (and the clock), right keys
// on the unit's standby values (and the simulation rate).
#include "cdu/cdu_routines.h"
#include "cdu/selection.h"

#include <stddef.h>

namespace {

// Each row's fields, in the order its line key visits them.
constexpr SelectedField kNav1ActiveCycle[] = {Nav1Whole, Nav1Fraction};
constexpr SelectedField kNav2ActiveCycle[] = {Nav2Whole, Nav2Fraction};
constexpr SelectedField kAdfActiveCycle[] = {AdfHundreds, AdfTens, AdfUnits};
constexpr SelectedField kComActiveCycle[] = {ComWhole, ComFraction};
constexpr SelectedField kXpdrCycle[] = {XpdrDigit1, XpdrDigit2, XpdrDigit3, XpdrDigit4};
constexpr SelectedField kClockCycle[] = {ClockHours, ClockMinutes, ClockSeconds};
constexpr SelectedField kNav1StandbyCycle[] = {Nav1StandbyWhole, Nav1StandbyFraction};
constexpr SelectedField kNav2StandbyCycle[] = {Nav2StandbyWhole, Nav2StandbyFraction};
constexpr SelectedField kAdfStandbyCycle[] = {AdfStandbyHundreds, AdfStandbyTens, AdfStandbyUnits};
constexpr SelectedField kComStandbyCycle[] = {ComStandbyWhole, ComStandbyFraction};

template <size_t N>
SelectedField followingField(const SelectedField (&cycle)[N])
{
    for (size_t i = 0; i + 1 < N; ++i) {
        if (Selection == cycle[i]) {
            return cycle[i + 1];
        }
    }
    return cycle[0];
}

// A simulator field: the simulator selects it itself. The key moves the
// simulator's selection straight to the new field, so it only makes the
// standby lines drop their highlight, without the deselecting events.
template <size_t N>
uint32_t selectSimulatorRow(const SelectedField (&cycle)[N])
{
    resetRefreshGuards();
    SelectedField field = followingField(cycle);
    selectInSimulator(field);
    Selection = field;
    return 0;
}

// A clock or standby field: the unit keeps the selection, and the
// simulator's selection must leave its fields.
template <size_t N>
uint32_t selectUnitRow(const SelectedField (&cycle)[N])
{
    deselectSimulatorField();
    Selection = followingField(cycle);
    return 0;
}

}  // namespace

uint32_t GAUGE_CALL onNav1LeftLineKey(const void*, uint32_t)
{
    return selectSimulatorRow(kNav1ActiveCycle);
}

uint32_t GAUGE_CALL onNav2LeftLineKey(const void*, uint32_t)
{
    return selectSimulatorRow(kNav2ActiveCycle);
}

uint32_t GAUGE_CALL onAdfLeftLineKey(const void*, uint32_t)
{
    return selectSimulatorRow(kAdfActiveCycle);
}

uint32_t GAUGE_CALL onComLeftLineKey(const void*, uint32_t)
{
    return selectSimulatorRow(kComActiveCycle);
}

uint32_t GAUGE_CALL onXpdrLeftLineKey(const void*, uint32_t)
{
    return selectSimulatorRow(kXpdrCycle);
}

uint32_t GAUGE_CALL onClockLeftLineKey(const void*, uint32_t)
{
    return selectUnitRow(kClockCycle);
}

uint32_t GAUGE_CALL onNav1RightLineKey(const void*, uint32_t)
{
    return selectUnitRow(kNav1StandbyCycle);
}

uint32_t GAUGE_CALL onNav2RightLineKey(const void*, uint32_t)
{
    return selectUnitRow(kNav2StandbyCycle);
}

uint32_t GAUGE_CALL onAdfRightLineKey(const void*, uint32_t)
{
    return selectUnitRow(kAdfStandbyCycle);
}

uint32_t GAUGE_CALL onComRightLineKey(const void*, uint32_t)
{
    return selectUnitRow(kComStandbyCycle);
}

// The simulation rate is a simulator field, but its key clears the
// simulator's selection before selecting it, as the next key does.
uint32_t GAUGE_CALL onSimRateRightLineKey(const void*, uint32_t)
{
    deselectSimulatorField();
    selectInSimulator(SimRate);
    Selection = SimRate;
    return 0;
}
