// The host's table of panel services, reached through ImportTable.services.
// A module calls entry n at byte offset n times the address size; the slots
// named here are the only ones the gauges use (30 and 35 are never called).
#pragma once

#include "framework/records.h"

// The number of a host key event, sent with a 32-bit value.
using KeyEventId = uint32_t;

using ElementListService = void(GAUGE_CALL*)(ElementHeader* root);
using ElementListInstall = void(GAUGE_CALL*)(ElementHeader* root, uint32_t installArgument);
using ElementListGenerate = void(GAUGE_CALL*)(ElementHeader* root, uint32_t phase);
using MouseAreaInstall = void(GAUGE_CALL*)(MouseArea* list, GaugeHeader* header,
                                           void* backgroundSize);
using MouseAreaService = void(GAUGE_CALL*)(MouseArea* list, GaugeHeader* header);
using TriggerKeyEvent = void(GAUGE_CALL*)(KeyEventId event, uint32_t value);

enum PanelServiceSlot : uint32_t {
    SlotElementListQuery = 24,
    SlotElementListInstall = 25,
    SlotElementListInitialize = 26,
    SlotElementListUpdate = 27,
    SlotElementListGenerate = 28,
    SlotElementListDraw = 29,
    SlotElementListErase = 30,  // never called
    SlotElementListKill = 31,
    SlotMouseAreaInstall = 32,
    SlotMouseAreaRegister = 33,
    SlotMouseAreaUnregister = 34,
    SlotPanelWindowToggle = 35,  // never called
    SlotTriggerKeyEvent = 36,
    PanelServiceSlotCount = 37,
};

#pragma pack(push, 4)
struct PanelServices {
    void* hostEntries[SlotElementListQuery];   // 0-23: the host's own words
    ElementListService elementListQuery;       // 24
    ElementListInstall elementListInstall;     // 25
    ElementListService elementListInitialize;  // 26
    ElementListService elementListUpdate;      // 27
    ElementListGenerate elementListGenerate;   // 28
    ElementListService elementListDraw;        // 29
    void* elementListErase;                    // 30
    ElementListService elementListKill;        // 31
    MouseAreaInstall mouseAreaInstall;         // 32
    MouseAreaService mouseAreaRegister;        // 33
    MouseAreaService mouseAreaUnregister;      // 34
    void* panelWindowToggle;                   // 35
    TriggerKeyEvent triggerKeyEvent;           // 36
};
#pragma pack(pop)

// Sends a key event through the table the host stored in ImportTable.
// Defined with the module records (framework/gauge_lifecycle.cpp).
void sendKeyEvent(KeyEventId event, uint32_t value = 0);
