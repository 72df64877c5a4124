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
    uint32_t range;     // 10, 20, 40, 80, 160, 320 or 640
};

extern EfisSettingValues EfisSettings;

// Each text is nine characters and a NUL, the ten bytes of its block field.
// The buffers are longer and the bytes past the tenth stay 0, so a field the
// other side wrote without a NUL still ends inside its buffer.
extern char MapModeText[16];  // "MapMode=0"
extern char ItemText[16];     // "Item=0x1E"
extern char RangeText[12];    // "Range=320"

// After the block's bytes have been copied over a text: take the setting
// from it. A value the panel cannot show becomes the nearest one it can, and
// its text is rewritten to match (nothing is written to the block).
void takeMapModeText();
void takeItemText();
void takeRangeText();

// The knob position (0 to 6) nearest to a range; 10 for zero and below.
uint32_t rangeStepIndex(int32_t range);

// Copies the ten bytes of a field text into the block at its offset, when
// the block is mapped (nd_link.cpp).
void ndLinkPush(const char* text, uint32_t offset);
