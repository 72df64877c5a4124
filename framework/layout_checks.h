// Every record the host reads, field by field: where it sits and how big the
// record is. The checks bind on the 32-bit build, whose binaries the host
// loads; a native 64-bit build has wider addresses and only runs the logic.
#pragma once

#include "framework/linkage.h"

#include <stddef.h>

// Compares the compiler's own offsetof and sizeof with literal numbers at compile time, so that on
// the host-layout build a field that moves stops compilation instead of shifting what the host
// reads. Including the header is enough to run the checks; they leave no code or data behind.
// Offsets pin where fields begin, sizes pin where records end, and the service-table checks tie
// named entries to their slots. Where kHostLayoutBuild is false the comparisons pass, yet a
// renamed or deleted field still fails, because offsetof must compile either way.
#define CHECK_OFFSET(type, field, offset)                                 \
    static_assert(!kHostLayoutBuild || offsetof(type, field) == (offset), \
                  #type "." #field " must sit at " #offset)
// The size covers the end of the last field, which no offset check sees, and the step between
// neighbours when records sit in an array.
#define CHECK_SIZE(type, size) \
    static_assert(!kHostLayoutBuild || sizeof(type) == (size), #type " must be " #size " bytes")

// offsetof takes a type, so Linkage and ImportTable must still name types here: include this
// header before the variables of the same names are declared.
CHECK_SIZE(Linkage, 32);
CHECK_OFFSET(Linkage, moduleId, 0x00);
CHECK_OFFSET(Linkage, moduleInit, 0x04);
CHECK_OFFSET(Linkage, moduleDeinit, 0x08);
CHECK_OFFSET(Linkage, reserved0C, 0x0C);
CHECK_OFFSET(Linkage, gauges, 0x18);

CHECK_SIZE(ImportTable, 16);
CHECK_OFFSET(ImportTable, importId, 0x00);
CHECK_OFFSET(ImportTable, services, 0x04);
CHECK_OFFSET(ImportTable, endEntry, 0x08);

// reserved30 starts at 48 and holds ten words, 40 bytes, which gives the 88.
CHECK_SIZE(GaugeHeader, 88);
CHECK_OFFSET(GaugeHeader, version, 0x00);
CHECK_OFFSET(GaugeHeader, name, 0x04);
CHECK_OFFSET(GaugeHeader, elementList, 0x08);
CHECK_OFFSET(GaugeHeader, query, 0x0C);
CHECK_OFFSET(GaugeHeader, install, 0x10);
CHECK_OFFSET(GaugeHeader, initialize, 0x14);
CHECK_OFFSET(GaugeHeader, update, 0x18);
CHECK_OFFSET(GaugeHeader, generate, 0x1C);
CHECK_OFFSET(GaugeHeader, draw, 0x20);
CHECK_OFFSET(GaugeHeader, kill, 0x24);
CHECK_OFFSET(GaugeHeader, reserved28, 0x28);
CHECK_OFFSET(GaugeHeader, defaultSize, 0x2C);
CHECK_OFFSET(GaugeHeader, reserved30, 0x30);

// Fifteen 4-byte words end at 0x3C, where the first field after the header begins in the three
// element records below. A word added here would move them all.
CHECK_SIZE(ElementHeader, 60);
CHECK_OFFSET(ElementHeader, kind, 0x00);
CHECK_OFFSET(ElementHeader, bitmapId, 0x04);
CHECK_OFFSET(ElementHeader, x, 0x08);
CHECK_OFFSET(ElementHeader, y, 0x0C);
CHECK_OFFSET(ElementHeader, reserved10, 0x10);
CHECK_OFFSET(ElementHeader, gaugeHeader, 0x20);
CHECK_OFFSET(ElementHeader, reserved24, 0x24);
CHECK_OFFSET(ElementHeader, children, 0x28);
CHECK_OFFSET(ElementHeader, failureList, 0x2C);
CHECK_OFFSET(ElementHeader, imageFlags, 0x30);
CHECK_OFFSET(ElementHeader, instrumentFlags, 0x34);
CHECK_OFFSET(ElementHeader, reserved38, 0x38);

// gaugeInstall reaches image by casting the root's ElementHeader pointer to this type, so header
// must stay at offset 0.
CHECK_SIZE(StaticImageElement, 80);
CHECK_OFFSET(StaticImageElement, header, 0x00);
CHECK_OFFSET(StaticImageElement, image, 0x3C);
CHECK_OFFSET(StaticImageElement, reserved40, 0x40);

// value starts at 12, not a multiple of 8; as a byte array it needs no alignment padding.
CHECK_SIZE(SourceVariable, 28);
CHECK_OFFSET(SourceVariable, token, 0x00);
CHECK_OFFSET(SourceVariable, reserved04, 0x04);
CHECK_OFFSET(SourceVariable, value, 0x0C);
CHECK_OFFSET(SourceVariable, reserved14, 0x14);

// The sources step by 28 bytes, 0x3C, 0x58, 0x74, and end at 0x90. The two 16-bit highlight bounds
// share the word at 0x128, so widening either would push selectionList off 0x12C.
CHECK_SIZE(StringElement, 312);
CHECK_OFFSET(StringElement, header, 0x00);
CHECK_OFFSET(StringElement, sources, 0x3C);
CHECK_OFFSET(StringElement, sources[1], 0x58);
CHECK_OFFSET(StringElement, sources[2], 0x74);
CHECK_OFFSET(StringElement, reserved90, 0x90);
CHECK_OFFSET(StringElement, callback, 0xB4);
CHECK_OFFSET(StringElement, text, 0xB8);
CHECK_OFFSET(StringElement, reservedBC, 0xBC);
CHECK_OFFSET(StringElement, boxWidth, 0xC0);
CHECK_OFFSET(StringElement, boxHeight, 0xC4);
CHECK_OFFSET(StringElement, reservedC8, 0xC8);
CHECK_OFFSET(StringElement, textColour, 0xD0);
CHECK_OFFSET(StringElement, backColour, 0xD4);
CHECK_OFFSET(StringElement, highlightColour, 0xD8);
CHECK_OFFSET(StringElement, reservedDC, 0xDC);
CHECK_OFFSET(StringElement, fontFace, 0xF8);
CHECK_OFFSET(StringElement, fontWeight, 0x118);
CHECK_OFFSET(StringElement, charset, 0x11C);
CHECK_OFFSET(StringElement, drawFlags, 0x120);
CHECK_OFFSET(StringElement, maxLength, 0x124);
CHECK_OFFSET(StringElement, highlightFirst, 0x128);
CHECK_OFFSET(StringElement, highlightLast, 0x12A);
CHECK_OFFSET(StringElement, selectionList, 0x12C);
CHECK_OFFSET(StringElement, reserved130, 0x130);

// With one source instead of three, callback sits at 0x3C + 28 = 0x58, not at a string's 0xB4.
CHECK_SIZE(IconElement, 136);
CHECK_OFFSET(IconElement, header, 0x00);
CHECK_OFFSET(IconElement, source, 0x3C);
CHECK_OFFSET(IconElement, callback, 0x58);
CHECK_OFFSET(IconElement, reserved5C, 0x5C);
CHECK_OFFSET(IconElement, stateCount, 0x70);
CHECK_OFFSET(IconElement, reserved74, 0x74);

CHECK_SIZE(FailureEntry, 12);
CHECK_OFFSET(FailureEntry, failureKey, 0x00);
CHECK_OFFSET(FailureEntry, action, 0x04);
CHECK_OFFSET(FailureEntry, reserved, 0x08);

CHECK_SIZE(SelectionEntry, 12);
CHECK_OFFSET(SelectionEntry, selectionId, 0x00);
CHECK_OFFSET(SelectionEntry, firstChar, 0x04);
CHECK_OFFSET(SelectionEntry, lastChar, 0x08);

// Eleven words, so row n of a mouse-area array starts at n × 44.
CHECK_SIZE(MouseArea, 44);
CHECK_OFFSET(MouseArea, kind, 0x00);
CHECK_OFFSET(MouseArea, x, 0x04);
CHECK_OFFSET(MouseArea, y, 0x08);
CHECK_OFFSET(MouseArea, width, 0x0C);
CHECK_OFFSET(MouseArea, height, 0x10);
CHECK_OFFSET(MouseArea, cursor, 0x14);
CHECK_OFFSET(MouseArea, tooltip, 0x18);
CHECK_OFFSET(MouseArea, mouseFlags, 0x1C);
CHECK_OFFSET(MouseArea, keyEvent, 0x20);
CHECK_OFFSET(MouseArea, handler, 0x24);
CHECK_OFFSET(MouseArea, reserved, 0x28);

// Offsets are written as slot × 4: the 24 host words end at 96, and triggerKeyEvent lands at 144.
// An entry inserted or dropped between them would send later calls to the wrong service.
CHECK_OFFSET(PanelServices, elementListQuery, 24 * 4);
CHECK_OFFSET(PanelServices, elementListInstall, 25 * 4);
CHECK_OFFSET(PanelServices, elementListInitialize, 26 * 4);
CHECK_OFFSET(PanelServices, elementListUpdate, 27 * 4);
CHECK_OFFSET(PanelServices, elementListGenerate, 28 * 4);
CHECK_OFFSET(PanelServices, elementListDraw, 29 * 4);
CHECK_OFFSET(PanelServices, elementListErase, 30 * 4);
CHECK_OFFSET(PanelServices, elementListKill, 31 * 4);
CHECK_OFFSET(PanelServices, mouseAreaInstall, 32 * 4);
CHECK_OFFSET(PanelServices, mouseAreaRegister, 33 * 4);
CHECK_OFFSET(PanelServices, mouseAreaUnregister, 34 * 4);
CHECK_OFFSET(PanelServices, panelWindowToggle, 35 * 4);
CHECK_OFFSET(PanelServices, triggerKeyEvent, 36 * 4);

// On every build the services keep their slot numbers in address units.
static_assert(offsetof(PanelServices, triggerKeyEvent) == SlotTriggerKeyEvent * sizeof(void*),
              "panel service slots must stay in step with PanelServiceSlot");
