// Builders that let a gauge write each element and mouse area as one row of
// its table. All are constexpr so the records are constant-initialised data:
// a gauge module has no start-up code to run constructors.
#pragma once

#include "framework/linkage.h"

struct Position {
    int32_t x;
    int32_t y;
};

struct Tokens {
    uint32_t first;
    uint32_t second;
    uint32_t third;
};

struct TextBox {
    int32_t width;
    int32_t height;
    uint32_t maxLength;
};

struct TextColours {
    uint32_t text;
    uint32_t back;
    uint32_t highlight;
};

constexpr ElementHeader elementHeader(ElementKind kind, int32_t bitmapId, Position at,
                                      uint32_t imageFlags, const FailureEntry* failures,
                                      uint32_t instrumentFlags = 0,
                                      ElementHeader** children = nullptr)
{
    // clang-format off
    return ElementHeader{kind, bitmapId, at.x, at.y, {}, &gaugeHeader, 0,
                         children, failures, imageFlags, instrumentFlags, 0};
    // clang-format on
}

constexpr SourceVariable sourceVariable(uint32_t token)
{
    return SourceVariable{token, {}, {}, {}};
}

constexpr StaticImageElement staticImage(int32_t bitmapId, Position at, uint32_t imageFlags,
                                         const FailureEntry* failures,
                                         ElementHeader** children = nullptr)
{
    // clang-format off
    return StaticImageElement{
        elementHeader(KindStaticImage, bitmapId, at, imageFlags, failures, 0, children),
        nullptr, {}};
    // clang-format on
}

constexpr IconElement iconElement(int32_t bitmapId, Position at, uint32_t stateCount,
                                  uint32_t imageFlags, const FailureEntry* failures, uint32_t token,
                                  IconCallback callback)
{
    // clang-format off
    return IconElement{elementHeader(KindIcon, bitmapId, at, imageFlags, failures),
                       sourceVariable(token), callback, {}, stateCount, {}};
    // clang-format on
}

constexpr StringElement stringElement(Position at, uint32_t imageFlags,
                                      const FailureEntry* failures, Tokens tokens,
                                      StringCallback callback, TextBox box, TextColours colours,
                                      uint32_t drawFlags, const SelectionEntry* selection,
                                      uint32_t instrumentFlags = 0)
{
    // clang-format off
    StringElement element{
        elementHeader(KindString, kNoBitmap, at, imageFlags, failures, instrumentFlags),
        {sourceVariable(tokens.first), sourceVariable(tokens.second),
         sourceVariable(tokens.third)},
        {}, callback, nullptr, 0, box.width, box.height, {},
        colours.text, colours.back, colours.highlight, {},
        {}, kFontWeightNormal, kCharsetDefault, drawFlags, box.maxLength,
        0, 0, selection, {}};
    // clang-format on
    for (size_t i = 0; i < sizeof kFontFace; ++i) {
        element.fontFace[i] = kFontFace[i];
    }
    return element;
}

// ---- Mouse-area rows ---------------------------------------------------------------

constexpr MouseArea areaParent(int32_t x, int32_t y, int32_t width, int32_t height,
                               uint32_t tooltip)
{
    return MouseArea{AreaParent, x, y, width, height, CursorNone, tooltip, 0, 0, nullptr, 0};
}

// A child that makes the host send keyEvent on a click, with no module code.
constexpr MouseArea areaKey(int32_t x, int32_t y, int32_t width, int32_t height, Cursor cursor,
                            MouseFlags flags, KeyEventId keyEvent)
{
    // clang-format off
    return MouseArea{AreaChild, x, y, width, height, cursor, kNoTooltip, flags, keyEvent,
                     nullptr, 0};
    // clang-format on
}

// A child whose click the host hands to a mouse handler.
constexpr MouseArea areaHandler(int32_t x, int32_t y, int32_t width, int32_t height, Cursor cursor,
                                MouseFlags flags, MouseHandler handler)
{
    return MouseArea{AreaChild, x, y, width, height, cursor, kNoTooltip, flags, 0, handler, 0};
}

constexpr MouseArea areaEndOfParent()
{
    return MouseArea{AreaEndOfParent, 0, 0, 0, 0, CursorNone, 0, 0, 0, nullptr, 0};
}

constexpr MouseArea areaEndOfList()
{
    return MouseArea{AreaEndOfList, 0, 0, 0, 0, CursorNone, 0, 0, 0, nullptr, 0};
}

// The terminating entries of the two kinds of list.
constexpr FailureEntry kEndOfFailures{0, 0, 0};
constexpr SelectionEntry kEndOfSelections{0, 0, 0};
