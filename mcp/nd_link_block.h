// The "NDPassData" block that links the panel to a navigation display: 60
// bytes, shared without a lock, holding three ten-byte texts. The panel
// writes and reads the three fields only; the bytes around them belong to no
// one and stay as the other side left them. The panel, the host, the tests
// and the fuzz targets all take the layout from here.
#pragma once

#include <stddef.h>
#include <stdint.h>

constexpr char kNdLinkBlockName[] = "NDPassData";

// Each field is a text of nine characters and a NUL: "MapMode=0".
constexpr uint32_t kNdLinkFieldLength = 10;

struct NdLinkBlock {
    char before[10];
    char mapMode[kNdLinkFieldLength];  // "MapMode=0": 0 VOR, 1 MAP, 2 PLN
    char items[kNdLinkFieldLength];    // "Item=0x1E": the map item bits
    char range[kNdLinkFieldLength];    // "Range=320": nautical miles
    char after[20];
};

constexpr uint32_t kNdLinkBlockSize = sizeof(NdLinkBlock);

// Where each field sits in the block.
enum NdLinkField : uint32_t {
    FieldMapMode = offsetof(NdLinkBlock, mapMode),
    FieldItems = offsetof(NdLinkBlock, items),
    FieldRange = offsetof(NdLinkBlock, range),
};

// How each field writes its value, in block order, for the tools that read
// or write the block as the navigation display does: the part before the
// value ("MapMode=", "Item=0x", "Range=") and the value's number base.
struct NdLinkFieldForm {
    NdLinkField offset;
    const char* name;
    const char* prefix;
    uint32_t base;
};

// clang-format off
// offset         name         prefix       base
inline constexpr NdLinkFieldForm kNdLinkFieldForms[] = {
    {FieldMapMode,  "map mode",  "MapMode=",  10},   // "MapMode=0"
    {FieldItems,    "map items", "Item=0x",   16},   // "Item=0x1E"
    {FieldRange,    "range",     "Range=",    10},   // "Range=320"
};
// clang-format on

// The three fields lie back to back.
constexpr uint32_t kNdLinkFieldsBegin = FieldMapMode;
constexpr uint32_t kNdLinkFieldsEnd = FieldRange + kNdLinkFieldLength;

// The layout the navigation display reads; it never changes.
static_assert(kNdLinkBlockSize == 60, "the block is 60 bytes");
static_assert(FieldMapMode == 10 && FieldItems == 20 && FieldRange == 30,
              "the fields stand at 10, 20 and 30");
static_assert(FieldItems == FieldMapMode + kNdLinkFieldLength &&
                  FieldRange == FieldItems + kNdLinkFieldLength,
              "the fields lie back to back");
