// The key events with which the unit moves the simulator's own selection: a
// field's increase then its decrease selects it with its value unchanged, a
// transponder digit takes eight increases (it runs 0 to 7), and the VOR2
// course pair, which nothing on the unit shows, takes the selection off every
// line. The unit sends them (selection.cpp); the host's logs name them by
// what they do for the unit (host/module/sent_events.cpp).
#pragma once

#include "cdu/selection.h"

struct SelectionPair {
    SelectedField field;
    KeyEventId increase;
    KeyEventId decrease;
};

// clang-format off
// field               increase                  decrease
inline constexpr SelectionPair kSelectionPairs[] = {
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
// clang-format on

struct DigitSelection {
    SelectedField field;
    KeyEventId increase;
};

inline constexpr int kTransponderDigitStates = 8;

// clang-format off
// field               increase
inline constexpr DigitSelection kTransponderDigits[] = {
    {XpdrDigit1,        KeyXpdrDigit1Increase},
    {XpdrDigit2,        KeyXpdrDigit2Increase},
    {XpdrDigit3,        KeyXpdrDigit3Increase},
    {XpdrDigit4,        KeyXpdrDigit4Increase},
};
// clang-format on

// The pair that selects what the unit does not show, so that the
// simulator's plus and minus keys act on none of its lines.
inline constexpr SelectionPair kDeselectPair = {NoField, KeyVor2CourseIncrease,
                                                KeyVor2CourseDecrease};
