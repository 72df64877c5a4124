// What the unit's record tables offer its code: the text lines by name. The
// callbacks write their own line's text and highlight, and some read a
// neighbour's watched variables (the standby ADF line and the transfer key
// read the active lines' tokens).
#pragma once

#include "framework/records.h"

// ORDER: the child order of the element tree in cdu_records.cpp; the legend
// overlay is child 1, so line k is child k + 2.
enum TextLine : uint32_t {
    LineNav1Label,
    LineNav1Active,
    LineNav1Standby,
    LineNav2Label,
    LineNav2Active,
    LineNav2Standby,
    LineAdfLabel,
    LineAdfActive,
    LineAdfStandby,
    LineComLabel,
    LineComActive,
    LineComStandby,
    LineXpdrLabel,
    LineTransponderCode,
    LineClock,
    LineChronometer,
    LineSimulationRate,  // stands on row 5 but is refreshed last
    TextLineCount,
};

extern StringElement textLines[TextLineCount];

// The source variables of the active lines, in their token order.
enum AdfActiveSource : uint32_t {
    AdfSourceFrequency = 0,
    AdfSourceExtendedMode = 1,
    AdfSourceExtension = 2,
};
