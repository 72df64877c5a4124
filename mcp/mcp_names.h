// The panel's names for its elements and mouse records, the one list that
// scenarios, tests, benchmarks and fuzz targets name them by. Element n is
// child n of the background; area n is record n of the mouse-area list, the
// parents and ends unnamed. mcp_records.cpp checks both lengths against its
// tables; nothing of this reaches the module.
#pragma once

#include "mcp/efis_settings.h"
#include "mcp/mcp_routines.h"
#include "mcp/nd_link_block.h"

// clang-format off
inline constexpr const char* kMcpElementNames[] = {
    "legend",         //  1 legend overlay
    "cmd-lamp",       //  2 CMD lamp
    "at-arm-switch",  //  3 A/T ARM switch
    "hdg-window",     //  4 HDG window
    "alt-window",     //  5 ALT window
    "speed-window",   //  6 IAS / MACH window
    "vs-window",      //  7 VERT SPD window
    "crs-window",     //  8 CRS window
    "hdg-hold-lamp",  //  9 HDG HOLD lamp
    "alt-hold-lamp",  // 10 ALT HOLD lamp
    "spd-lamp",       // 11 SPD lamp
    "mch-lamp",       // 12 MCH lamp
    "vs-lamp",        // 13 V/S lamp
    "app-lamp",       // 14 APP lamp
    "nav-lamp",       // 15 NAV lamp
    "bc-lamp",        // 16 BC lamp
    "toga-lamp",      // 17 TOGA lamp
    "yd-lamp",        // 18 Y/D lamp
    "lvl-lamp",       // 19 LVL lamp
    "att-lamp",       // 20 ATT lamp
    "loc-lamp",       // 21 LOC lamp
    "map-mode-knob",  // 22 map mode knob
    "wxr-lamp",       // 23 WXR lamp
    "wpt-lamp",       // 24 WPT lamp
    "vor-lamp",       // 25 VOR lamp
    "ndb-lamp",       // 26 NDB lamp
    "arpt-lamp",      // 27 ARPT lamp
    "range-knob",     // 28 range knob
};

inline constexpr const char* kMcpAreaNames[] = {
    nullptr,              //  1 the whole gauge
    nullptr,              //  2 tooltip: HDG window
    nullptr,              //  3 closes 2
    "hdg-up",             //  4 HDG SEL knob, right half
    "hdg-down",           //  5 HDG SEL knob, left half
    nullptr,              //  6 tooltip: ALT window
    nullptr,              //  7 closes 6
    "alt-up",             //  8 ALT knob, right half
    "alt-down",           //  9 ALT knob, left half
    nullptr,              // 10 tooltip: CRS window
    nullptr,              // 11 closes 10
    "crs-up",             // 12 CRS knob, right half
    "crs-down",           // 13 CRS knob, left half
    nullptr,              // 14 tooltip: IAS / MACH window
    nullptr,              // 15 closes 14
    "speed-up",           // 16 speed knob, right half
    "speed-down",         // 17 speed knob, left half
    "speed-changeover",   // 18 IAS / MACH changeover
    nullptr,              // 19 tooltip: VERT SPD window
    nullptr,              // 20 closes 19
    "vs-up",              // 21 thumbwheel, lower half (UP)
    "vs-down",            // 22 thumbwheel, upper half (DN)
    "cmd",                // 23 CMD
    "disengage",          // 24 DISENGAGE bar
    "hdg-hold",           // 25 HDG HOLD
    "alt-hold",           // 26 ALT HOLD
    "spd",                // 27 SPD
    "mch",                // 28 MCH
    "vs",                 // 29 V/S
    "nav",                // 30 NAV
    "bc",                 // 31 BC
    "at-arm",             // 32 A/T ARM switch
    "toga",               // 33 TOGA
    nullptr,              // 34 tooltip: upper half of Y/D
    nullptr,              // 35 closes 34
    "yd",                 // 36 Y/D, lower half only
    "lvl",                // 37 LVL
    "att",                // 38 ATT
    "app",                // 39 APP
    "loc",                // 40 LOC
    "map-mode-map",       // 41 map mode selector, MAP
    "map-mode-vor",       // 42 map mode selector, VOR
    "map-mode-pln",       // 43 map mode selector, PLN
    "wxr",                // 44 WXR
    "wpt",                // 45 WPT
    "vor",                // 46 VOR (map item)
    "ndb",                // 47 NDB
    "arpt",               // 48 ARPT
    "range-up",           // 49 range selector, right of centre
    "range-down",         // 50 range selector, left of centre
    nullptr,              // 51 closes 1
    nullptr,              // 52 end of list
};
// clang-format on

// What the tools know of the panel beside its names: it opens "NDPassData"
// at install, and from a fresh load publishes these three texts there (a
// test of the panel holds it to them).
inline constexpr NdLinkBlock kMcpLoadBlock = {{}, "MapMode=0", "Item=0x1E", "Range=320", {}};

// The settings the EFIS controls publish, by the names the panel's knob and
// buttons carry: the map mode's values and the map items' bits, as the
// block's fields write them (nd_link_block.h).
struct McpSettingName {
    uint32_t value;  // a map mode, or a map item's bit
    const char* name;
};

// clang-format off
// value         name
inline constexpr McpSettingName kMcpMapModes[] = {
    {MapModeVor,  "VOR"},
    {MapModeMap,  "MAP"},
    {MapModePln,  "PLN"},
};

inline constexpr McpSettingName kMcpMapItems[] = {
    {ItemWxr,     "WXR"},
    {ItemWpt,     "WPT"},
    {ItemVor,     "VOR"},
    {ItemNdb,     "NDB"},
    {ItemArpt,    "ARPT"},
};
// clang-format on

// What each icon's state shows, by its number, as the routines that give
// them mean it (lamps.cpp, efis_settings.cpp): the tools name a state by
// these words beside its number.
enum class McpIconMeaning { Lamp, Lever, MapMode, Range };

// clang-format off
// by LampState
inline constexpr const char* kMcpLampStateNames[] = {"lit", "dark", "armed"};
inline constexpr const char* kMcpLeverStateNames[] = {"up at ARM", "down at OFF"};
static_assert(LampActive == 0 && LampOff == 1 && LampArmed == 2);

struct McpIconStates {
    const char* element;  // as kMcpElementNames names it
    McpIconMeaning meaning;
};

inline constexpr McpIconStates kMcpIconStates[] = {
    {"cmd-lamp",      McpIconMeaning::Lamp},
    {"at-arm-switch", McpIconMeaning::Lever},
    {"hdg-hold-lamp", McpIconMeaning::Lamp},
    {"alt-hold-lamp", McpIconMeaning::Lamp},
    {"spd-lamp",      McpIconMeaning::Lamp},
    {"mch-lamp",      McpIconMeaning::Lamp},
    {"vs-lamp",       McpIconMeaning::Lamp},
    {"app-lamp",      McpIconMeaning::Lamp},
    {"nav-lamp",      McpIconMeaning::Lamp},
    {"bc-lamp",       McpIconMeaning::Lamp},
    {"toga-lamp",     McpIconMeaning::Lamp},
    {"yd-lamp",       McpIconMeaning::Lamp},
    {"lvl-lamp",      McpIconMeaning::Lamp},
    {"att-lamp",      McpIconMeaning::Lamp},
    {"loc-lamp",      McpIconMeaning::Lamp},
    {"map-mode-knob", McpIconMeaning::MapMode},
    {"wxr-lamp",      McpIconMeaning::Lamp},
    {"wpt-lamp",      McpIconMeaning::Lamp},
    {"vor-lamp",      McpIconMeaning::Lamp},
    {"ndb-lamp",      McpIconMeaning::Lamp},
    {"arpt-lamp",     McpIconMeaning::Lamp},
    {"range-knob",    McpIconMeaning::Range},
};
// clang-format on
