// The description records a gauge hands to the host: elements, the variables
// they watch, failure and selection lists, and mouse areas. The host reads
// these formats word by word, so every field keeps its place; layout_checks.h
// proves each offset on the 32-bit build.
#pragma once

#include "platform/platform.h"

struct GaugeHeader;
struct SourceVariable;

// The three kinds of routine the records name.
using StringCallback = double(GAUGE_CALL*)(double firstSourceValue);
using IconCallback = double(GAUGE_CALL*)(SourceVariable* source);
using MouseHandler = uint32_t(GAUGE_CALL*)(const void* point, uint32_t mouseFlags);

#pragma pack(push, 4)

enum ElementKind : uint32_t {
    KindStaticImage = 0,
    KindString = 2,
    KindIcon = 4,
};

// The first 15 words of every element.
struct ElementHeader {
    uint32_t kind;     // ElementKind
    int32_t bitmapId;  // state-0 bitmap of an icon; -1 on a string
    int32_t x;
    int32_t y;
    uint32_t reserved10[4];
    GaugeHeader* gaugeHeader;
    uint32_t reserved24;
    ElementHeader** children;  // root only
    const struct FailureEntry* failureList;
    uint32_t imageFlags;
    uint32_t instrumentFlags;
    uint32_t reserved38;
};

struct StaticImageElement {
    ElementHeader header;
    void* image;  // host's image record; its size sits at +4
    uint32_t reserved40[4];
};

// One host variable an element watches. The host keeps value current: a
// 64-bit float or an integer in its first four bytes, as the token's type says.
struct SourceVariable {
    uint32_t token;  // 0 = no variable
    uint32_t reserved04[2];
    uint8_t value[8];
    uint8_t reserved14[8];
};

struct StringElement {
    ElementHeader header;
    SourceVariable sources[3];  // the first one's value is the callback's argument
    uint32_t reserved90[9];
    StringCallback callback;
    char* text;  // host's buffer of at least maxLength + 1 bytes
    uint32_t reservedBC;
    int32_t boxWidth;
    int32_t boxHeight;
    uint32_t reservedC8[2];
    uint32_t textColour;  // 0x00BBGGRR
    uint32_t backColour;
    uint32_t highlightColour;
    uint32_t reservedDC[7];
    char fontFace[32];
    uint32_t fontWeight;
    uint32_t charset;
    uint32_t drawFlags;
    uint32_t maxLength;
    int16_t highlightFirst;  // (-1, -1) highlights nothing
    int16_t highlightLast;
    const struct SelectionEntry* selectionList;
    uint32_t reserved130[2];
};

struct IconElement {
    ElementHeader header;
    SourceVariable source;
    IconCallback callback;
    uint32_t reserved5C[5];
    uint32_t stateCount;
    uint32_t reserved74[5];
};

// FailureList: entries ended by one whose failureKey is 0.
struct FailureEntry {
    uint32_t failureKey;
    uint32_t action;
    uint32_t reserved;
};

// SelectionList: entries ended by one whose selectionId is 0. While the host's
// selection is selectionId it highlights characters firstChar..lastChar.
struct SelectionEntry {
    uint32_t selectionId;
    uint32_t firstChar;
    uint32_t lastChar;
};

enum MouseAreaKind : uint32_t {
    AreaEndOfList = 0,
    AreaParent = 1,
    AreaChild = 2,
    AreaEndOfParent = 3,
};

// MouseAreaList: an array of these read in order (parent, children, end of
// parent, ..., end of list). A child carries a keyEvent or a handler, never both.
struct MouseArea {
    uint32_t kind;  // MouseAreaKind
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t cursor;
    uint32_t tooltip;
    uint32_t mouseFlags;
    uint32_t keyEvent;
    MouseHandler handler;
    uint32_t reserved;
};

#pragma pack(pop)

// ---- Values the two gauges use -------------------------------------------------

constexpr int32_t kNoBitmap = -1;

enum ImageFlags : uint32_t {
    ImageTransparent = 0x1,  // pure black pixels are not drawn
    ImageEraseFirst = 0x2,
    ImageBright = 0x4,  // lit at night
};

enum DrawFlags : uint32_t {
    DrawTopLeft = 0x00,
    DrawCentred = 0x25,  // single line, centred both ways
};

enum Cursor : int32_t {
    CursorNone = -1,
    CursorIncrease = 1,
    CursorDecrease = 2,
    CursorHand = 5,
};

enum MouseFlags : uint32_t {
    MouseClick = 0x20000000,   // left single click
    MouseRepeat = 0x20200000,  // the same, repeated while held
};

constexpr uint32_t kNoTooltip = 0;
constexpr char kFontFace[] = "Courier New";
constexpr uint32_t kFontWeightNormal = 400;
constexpr uint32_t kCharsetDefault = 1;

// The bitmap an icon shows in state k.
constexpr int32_t iconStateBitmap(int32_t state0Bitmap, uint32_t state)
{
    return state0Bitmap + 3 * static_cast<int32_t>(state);
}
