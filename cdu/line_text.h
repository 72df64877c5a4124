// What the line callbacks share: putting a text and a highlight on a line,
// the frequency texts of the active and standby lines, and the one way a
// watched float becomes an integer.
#pragma once

#include "cdu/standby.h"
#include "framework/element_output.h"
#include "framework/records.h"

// Room for any text a line builds, its terminator included; the longest line
// holds 9 characters.
constexpr size_t kLineTextRoom = 16;
using LineText = char[kLineTextRoom];

// Characters first to last, both included; (-1, -1) highlights nothing.
void setHighlight(StringElement& line, int16_t first, int16_t last);
void clearHighlight(StringElement& line);

// "108.00": the implied 1, the four digits of the low 16 bits with the point
// before the last two. Six characters for any word: bits above the four
// digits are no part of the encoding and are not shown.
void formatRadioFrequency(LineText& text, RadioBcd frequency);

// Normal form " 344": a space and the three digits of the low 12 bits.
// Extended form "1344.5": the thousands digit (1 when the extension is above
// 0xFF), the three digits, the point and the tenths. A tenths byte above 9 is
// no part of the encoding and shows as 9, the nearest tenths digit, so the
// text stays six characters.
void formatAdfFrequency(LineText& text, AdfBcd frequency, AdfExtension extension, bool extended);

// The integer part of value (cut toward zero) held within lowest..highest.
// NaN reads as lowest and infinities as the nearer bound, so no value from
// the host makes the conversion undefined.
int32_t wholePart(double value, int32_t lowest, int32_t highest);
