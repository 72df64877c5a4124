// The cursors a mouse area asks the panel for, by what each tells the pilot,
// for the tools that show a gauge's areas.
#pragma once

#include "framework/records.h"

struct CursorName {
    Cursor cursor;
    const char* name;  // what the cursor says: an up arrow says "increase"
};

// clang-format off
// cursor           name
inline constexpr CursorName kCursorNames[] = {
    {CursorNone,      "none"},
    {CursorIncrease,  "increase"},   // up arrow
    {CursorDecrease,  "decrease"},   // down arrow
    {CursorHand,      "hand"},
};
// clang-format on
