// The unit's one selection: which field the plus and minus keys act on. Key
// handlers move it with the steps below; the standby and clock lines show it.
#pragma once

#include "framework/key_events.h"

// Three groups: simulator fields (1-13, 29), whose value and selection live in
// the simulator; clock fields (14-16); standby fields (20-28), the unit's own
// standby frequencies. 17 to 19 are never assigned, so the next key skips them.
enum SelectedField : uint32_t {
    NoField = 0,
    Nav1Whole = 1,
    Nav1Fraction = 2,
    Nav2Whole = 3,
    Nav2Fraction = 4,
    AdfHundreds = 5,
    AdfTens = 6,
    AdfUnits = 7,
    ComWhole = 8,
    ComFraction = 9,
    XpdrDigit1 = 10,
    XpdrDigit2 = 11,
    XpdrDigit3 = 12,
    XpdrDigit4 = 13,
    ClockHours = 14,
    ClockMinutes = 15,
    ClockSeconds = 16,
    Nav1StandbyWhole = 20,
    Nav1StandbyFraction = 21,
    Nav2StandbyWhole = 22,
    Nav2StandbyFraction = 23,
    AdfStandbyHundreds = 24,
    AdfStandbyTens = 25,
    AdfStandbyUnits = 26,
    ComStandbyWhole = 27,
    ComStandbyFraction = 28,
    SimRate = 29,
};

// NoField at load; no lifecycle routine resets it.
extern SelectedField Selection;

// Makes the simulator select a field: its increase event, then its decrease
// event, so the value ends as it was and the simulator's plus and minus act on it.
void selectSimulatorField(KeyEventId increase, KeyEventId decrease);

// A transponder digit runs 0 to 7, so eight increases select it unchanged.
void selectTransponderDigit(KeyEventId increase);

// Sends the field's selection pair (1-9 and SimRate) or its eight digit
// increases (the transponder digits); nothing for any other field.
void selectInSimulator(SelectedField field);

// Moves the simulator's selection off every field the unit shows, then makes
// every standby line rewrite so its highlight follows the new selection.
void deselectSimulatorField();

// ---- Refresh guards -------------------------------------------------------------
// What a standby line last showed. A line does no work while its held values
// match; the reset marks every guard stale, which no held value can match.
struct RefreshGuard {
    uint32_t frequency;
    uint32_t extension;  // the ADF line's extension word; 0 on the others
    bool stale;
};

struct RefreshGuardFlags {
    RefreshGuard nav1;
    RefreshGuard nav2;
    RefreshGuard adf;
    RefreshGuard com;
};

extern RefreshGuardFlags RefreshGuards;

void resetRefreshGuards();

// False while the guard already shows these values; otherwise records them
// as shown and returns true: the line must rewrite.
bool guardAdmits(RefreshGuard& guard, uint32_t frequency, uint32_t extension);
