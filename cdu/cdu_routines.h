// Every routine the unit's records name: the seventeen line callbacks, in
// child order, and the mouse handlers of the 59 areas. The host calls them
// all; nothing in the module does.
#pragma once

#include "framework/records.h"

// ---- Line callbacks (argument: the line's first watched value) ----------------
double GAUGE_CALL nav1LabelLine(double);
double GAUGE_CALL nav1ActiveLine(double);
double GAUGE_CALL nav1StandbyLine(double);
// The five label callbacks share one helper that writes a fixed text and hands the argument back
// unchanged, so the watched value never shapes what is drawn.
double GAUGE_CALL nav2LabelLine(double);
double GAUGE_CALL nav2ActiveLine(double);
double GAUGE_CALL nav2StandbyLine(double);
double GAUGE_CALL adfLabelLine(double);
double GAUGE_CALL adfActiveLine(double);
double GAUGE_CALL adfStandbyLine(double);
double GAUGE_CALL comLabelLine(double);
double GAUGE_CALL comActiveLine(double);
double GAUGE_CALL comStandbyLine(double);
double GAUGE_CALL xpdrLabelLine(double);
double GAUGE_CALL transponderCodeLine(double);
// The text comes from the line's sources 0, 1 and 2 (hours, minutes, seconds), and the argument is
// only returned. Sources 7, 5 and 9 give "07:05:09 ". The highlight covers characters 0-1, 3-4 or
// 6-7, so those positions must change together with the format.
double GAUGE_CALL clockLine(double);
// Keeps its count between refreshes and derives elapsed seconds by wrapping at 60. With a start at
// second 50, clock second 25 gives -25, then 35, which arms the minute; second 52 gives 2, which
// counts it and disarms. A minute is therefore counted only if one refresh falls in elapsed 31 to
// 59 and a later one in 0 to 9.
double GAUGE_CALL chronometerLine(double);
double GAUGE_CALL simulationRateLine(double);

// ---- Mouse handlers (both arguments ignored; each returns 0) ------------------
// Line keys (line_keys.cpp).
uint32_t GAUGE_CALL onNav1LeftLineKey(const void* point, uint32_t mouseFlags);
// From the row's last field no successor is found, so the cycle falls back to its first: whole,
// fraction, whole. The next field is worked out from the old selection and must be read before the
// new one is stored.
uint32_t GAUGE_CALL onNav2LeftLineKey(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onAdfLeftLineKey(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onComLeftLineKey(const void* point, uint32_t mouseFlags);
// Steps through digits 1 to 4 and then back to 1. Coming from another row, it starts at digit 1.
uint32_t GAUGE_CALL onXpdrLeftLineKey(const void* point, uint32_t mouseFlags);
// Deselects in the simulator on every press, because plus and minus send the clock its own hour,
// minute and second events instead of the selected-field events.
uint32_t GAUGE_CALL onClockLeftLineKey(const void* point, uint32_t mouseFlags);
// The active fields are not part of this cycle, so a press while the active whole part is selected
// goes to the standby whole part, not to the fraction.
uint32_t GAUGE_CALL onNav1RightLineKey(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onNav2RightLineKey(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onAdfRightLineKey(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onComRightLineKey(const void* point, uint32_t mouseFlags);
// Has no cycle: a repeated press runs the same deselect and select again and stays on the rate.
uint32_t GAUGE_CALL onSimRateRightLineKey(const void* point, uint32_t mouseFlags);

// Step and digit areas over the simulator's values (simulator_areas.cpp).
uint32_t GAUGE_CALL onNav1ActiveWholeDecrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onNav1ActiveWholeIncrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onNav1ActiveFractionDecrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onNav1ActiveFractionIncrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onNav2ActiveWholeDecrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onNav2ActiveWholeIncrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onNav2ActiveFractionDecrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onNav2ActiveFractionIncrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onAdfActiveHundredsIncrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onAdfActiveTensIncrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onAdfActiveUnitsIncrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onComActiveWholeDecrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onComActiveWholeIncrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onComActiveFractionDecrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onComActiveFractionIncrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onTransponderDigit1Increase(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onTransponderDigit2Increase(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onTransponderDigit3Increase(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onTransponderDigit4Increase(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onClockHoursDecrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onClockHoursIncrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onClockMinutesDecrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onClockMinutesIncrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onClockSecondsKey(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onSimRateDecrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onSimRateIncrease(const void* point, uint32_t mouseFlags);

// Areas over the standby values and the transfer key (standby_keys.cpp).
uint32_t GAUGE_CALL onNav1StandbyWholeDecrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onNav1StandbyWholeIncrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onNav1StandbyFractionDecrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onNav1StandbyFractionIncrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onNav2StandbyWholeDecrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onNav2StandbyWholeIncrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onNav2StandbyFractionDecrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onNav2StandbyFractionIncrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onAdfStandbyHundredsIncrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onAdfStandbyTensIncrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onAdfStandbyUnitsIncrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onComStandbyWholeDecrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onComStandbyWholeIncrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onComStandbyFractionDecrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onComStandbyFractionIncrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onTransferKey(const void* point, uint32_t mouseFlags);

// Function keys (function_keys.cpp).
uint32_t GAUGE_CALL onPlusKey(const void* point, uint32_t mouseFlags);
// Shares its stepping with the plus key and differs only in direction. With no field selected it
// does nothing, and on the clock seconds both keys send the same zeroing event.
uint32_t GAUGE_CALL onMinusKey(const void* point, uint32_t mouseFlags);
// Afterwards plus and minus have no effect until a field is selected again, and any line key
// starts at the first field of its row.
uint32_t GAUGE_CALL onClearKey(const void* point, uint32_t mouseFlags);
// Stores the new field, then deselects, then selects in the simulator; selecting before
// deselecting would lose the new selection. Past the simulation rate it wraps to the first NAV1
// field, not to the empty selection.
uint32_t GAUGE_CALL onNextKey(const void* point, uint32_t mouseFlags);

// The chronometer's right line key and its text (chronometer.cpp).
uint32_t GAUGE_CALL onChronometerReset(const void* point, uint32_t mouseFlags);
