// The radio unit's names for its elements and mouse records, the one list
// that scenarios, tests, benchmarks and fuzz targets name them by. Element n
// is child n of the background (the legend, then the lines in TextLine order);
// area n is record n of the mouse-area list, the parent and ends unnamed.
// cdu_records.cpp checks both lengths against its tables; nothing of this
// reaches the module.
#pragma once

// clang-format off
inline constexpr const char* kCduElementNames[] = {
    "legend",         //  1
    "nav1-label",     //  2
    "nav1-active",    //  3
    "nav1-standby",   //  4
    "nav2-label",     //  5
    "nav2-active",    //  6
    "nav2-standby",   //  7
    "adf-label",      //  8
    "adf-active",     //  9
    "adf-standby",    // 10
    "com-label",      // 11
    "com-active",     // 12
    "com-standby",    // 13
    "xpdr-label",     // 14
    "xpdr",           // 15
    "clock",          // 16
    "chrono",         // 17
    "sim-rate",       // 18
};

inline constexpr const char* kCduAreaNames[] = {
    nullptr,                        //  1 the whole unit
    "nav1-left-key",                //  2 NAV1 left line key
    "nav1-whole-down",              //  3 NAV1 active whole decrease
    "nav1-whole-up",                //  4 NAV1 active whole increase
    "nav1-fraction-down",           //  5 NAV1 active fraction decrease
    "nav1-fraction-up",             //  6 NAV1 active fraction increase
    "nav1-right-key",               //  7 NAV1 right line key
    "nav1-standby-whole-down",      //  8 NAV1 standby whole decrease
    "nav1-standby-whole-up",        //  9 NAV1 standby whole increase
    "nav1-standby-fraction-down",   // 10 NAV1 standby fraction decrease
    "nav1-standby-fraction-up",     // 11 NAV1 standby fraction increase
    "nav2-left-key",                // 12 NAV2 left line key
    "nav2-whole-down",              // 13 NAV2 active whole decrease
    "nav2-whole-up",                // 14 NAV2 active whole increase
    "nav2-fraction-down",           // 15 NAV2 active fraction decrease
    "nav2-fraction-up",             // 16 NAV2 active fraction increase
    "nav2-right-key",               // 17 NAV2 right line key
    "nav2-standby-whole-down",      // 18 NAV2 standby whole decrease
    "nav2-standby-whole-up",        // 19 NAV2 standby whole increase
    "nav2-standby-fraction-down",   // 20 NAV2 standby fraction decrease
    "nav2-standby-fraction-up",     // 21 NAV2 standby fraction increase
    "adf-left-key",                 // 22 ADF left line key
    "adf-hundreds-up",              // 23 ADF active hundreds increase
    "adf-tens-up",                  // 24 ADF active tens increase
    "adf-units-up",                 // 25 ADF active units increase
    "adf-right-key",                // 26 ADF right line key
    "adf-standby-hundreds-up",      // 27 ADF standby hundreds increase
    "adf-standby-tens-up",          // 28 ADF standby tens increase
    "adf-standby-units-up",         // 29 ADF standby units increase
    "com-left-key",                 // 30 COM left line key
    "com-whole-down",               // 31 COM active whole decrease
    "com-whole-up",                 // 32 COM active whole increase
    "com-fraction-down",            // 33 COM active fraction decrease
    "com-fraction-up",              // 34 COM active fraction increase
    "com-right-key",                // 35 COM right line key
    "com-standby-whole-down",       // 36 COM standby whole decrease
    "com-standby-whole-up",         // 37 COM standby whole increase
    "com-standby-fraction-down",    // 38 COM standby fraction decrease
    "com-standby-fraction-up",      // 39 COM standby fraction increase
    "xpdr-left-key",                // 40 XPDR left line key
    "xpdr-digit1-up",               // 41 transponder digit 1 increase
    "xpdr-digit2-up",               // 42 transponder digit 2 increase
    "xpdr-digit3-up",               // 43 transponder digit 3 increase
    "xpdr-digit4-up",               // 44 transponder digit 4 increase
    "clock-left-key",               // 45 clock left line key
    "clock-hours-down",             // 46 clock hours decrease
    "clock-hours-up",               // 47 clock hours increase
    "clock-minutes-down",           // 48 clock minutes decrease
    "clock-minutes-up",             // 49 clock minutes increase
    "clock-seconds-key",            // 50 clock seconds key
    "chrono-right-key",             // 51 chronometer right line key
    "chrono-text",                  // 52 chronometer text
    "sim-rate-right-key",           // 53 simulation-rate right line key
    "sim-rate-down",                // 54 simulation rate decrease
    "sim-rate-up",                  // 55 simulation rate increase
    "plus",                         // 56 plus key
    "minus",                        // 57 minus key
    "transfer",                     // 58 transfer key
    "clear",                        // 59 clear key
    "next",                         // 60 next key
    nullptr,                        // 61 closes 1
    nullptr,                        // 62 end of list
};
// clang-format on
