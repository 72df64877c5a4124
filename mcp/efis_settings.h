// The navigation display's settings as the EFIS controls hold them, and the
// texts in which they travel through the "NDPassData" block.
#pragma once

#include "mcp/nd_link_block.h"

#include <stdint.h>

enum MapMode : uint32_t {
    MapModeVor = 0,
    MapModeMap = 1,
    MapModePln = 2,
};

struct EfisSettingValues {
    uint32_t mapMode;   // MapMode
    uint32_t mapItems;  // MapItem bits; a set bit lights its lamp
    uint32_t range;     // 10, 20, ... 640; or as the display wrote it
};

extern EfisSettingValues EfisSettings;

// Each text is nine characters and a NUL, the ten bytes of its block field.
// The buffers are longer and the bytes past the tenth stay 0, so a field the
// other side wrote without a NUL still ends inside its buffer.
extern char MapModeText[16];  // "MapMode=0"
extern char ItemText[16];     // "Item=0x1E"
extern char RangeText[12];    // "Range=320"

// After the block's bytes have been copied over a text: take the setting
// from it. A map mode outside 0 to 2 becomes the nearest one and items keep
// two hex digits, with the value in the text rewritten to match (its prefix
// kept; nothing is written to the block); a range is kept as read.
void takeMapModeText();
void takeItemText();
void takeRangeText();

// The range knob's seven positions, each with the largest range that is nearer
// to it than to the next position on the knob's doubling scale (the geometric
// midpoint, step × 1.414, rounded down).
struct RangeStep {
    uint32_t range;
    int32_t nearestUpTo;
};

// clang-format off
inline constexpr RangeStep kRangeSteps[] = {
    // range  nearest up to
    {    10,    14},
    {    20,    28},
    {    40,    56},
    {    80,   113},
    {   160,   226},
    {   320,   452},
    {   640,   INT32_MAX},
};
// clang-format on

// The knob position (0 to 6) nearest to a range; 10 for zero and below.
uint32_t rangeStepIndex(int32_t range);

// Copies the ten bytes of a field text into the block at its offset, when
// the block is mapped (nd_link.cpp).
void ndLinkPush(const char* text, uint32_t offset);
