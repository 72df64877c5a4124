// What steers the probe gauge (probe_gauge.cpp): the gauge exports one of
// these under the name ProbeControl, and the tests write it.
#pragma once

#include <cstdint>

struct ProbeControl {
    int16_t highlightFirst;  // the pair the own-highlight line writes ...
    int16_t highlightLast;
    uint32_t writeHighlight;  // ... when this is non-zero
    uint32_t textLength;      // characters the length line writes; 0xFFFFFFFF: none at all
    double iconState;         // what the icon callback returns
};

// The probe's elements, by their number in its child array.
enum ProbeElement {
    SelectionLine = 1,  // selection list: id 6 -> characters 0-2, id 7 -> 4-5
    OwnHighlightLine = 2,
    LengthLine = 3,  // maxLength 4
    StateIcon = 4,   // 3 states
};
