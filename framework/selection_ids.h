// The host's ids for the items its plus and minus keys step. While one is the
// simulator's selection, the host highlights the characters that a text box's
// selection list gives for it.
#pragma once

#include <stdint.h>

enum SelectionId : uint32_t {
    SelectNone = 0,  // also ends a selection list
    SelectComWhole = 4,
    SelectComFraction = 5,
    SelectNav1Whole = 6,
    SelectNav1Fraction = 7,
    SelectNav2Whole = 8,
    SelectNav2Fraction = 9,
    SelectXpdrDigit1 = 10,
    SelectXpdrDigit2 = 11,
    SelectXpdrDigit3 = 12,
    SelectXpdrDigit4 = 13,
    SelectVor1Course = 14,
    SelectAdfHundreds = 19,  // with the thousands
    SelectAdfTens = 20,
    SelectAdfUnits = 21,  // with the point and tenths
    SelectSimRate = 23,
};
