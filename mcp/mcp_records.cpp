// The mode control panel gauge as the host reads it: the element tree drawn
// over the background, its one failure list, the CRS window's selection list
// and the mouse-area list. Tables only; the routines they name live in
// windows.cpp, lamps.cpp, speed_controls.cpp, efis_settings.cpp and nd_link.cpp.
#include "framework/key_events.h"
#include "framework/record_builders.h"
#include "framework/selection_ids.h"
#include "framework/variable_tokens.h"
#include "mcp/mcp_names.h"
#include "mcp/mcp_routines.h"

namespace {

// Bitmap resources. An icon in state k shows its id + 3 × k.
enum McpBitmap : int32_t {
    BitmapBackground = 0x1000,
    BitmapLegendOverlay = 0x1500,
    BitmapAutothrottleLever = 0x2000,  // ARM (up), 0x2003 OFF (down)
    BitmapLamp = 0x2010,               // lit 0x2010, dark 0x2013, armed 0x2016
    BitmapRangeKnob = 0x2100,          // 10 nm 0x2100 ... 640 nm 0x2112
    BitmapMapModeKnob = 0x2200,        // VOR 0x2200, MAP 0x2203, PLN 0x2206
};

constexpr uint32_t kBackgroundImage = ImageTransparent;                             // 0x1
constexpr uint32_t kOverlayImage = ImageTransparent | ImageBright;                  // 0x5
constexpr uint32_t kLampImage = ImageTransparent | ImageEraseFirst | ImageBright;   // 0x7
constexpr uint32_t kKnobImage = ImageTransparent | ImageEraseFirst;                 // 0x3
constexpr uint32_t kWindowImage = ImageEraseFirst | ImageBright;                    // 0x6
static_assert(kOverlayImage == 0x5 && kLampImage == 0x7 && kKnobImage == 0x3 &&
              kWindowImage == 0x6);

// The host marks the windows that show the autopilot's selected values.
constexpr uint32_t kShowsSelectedAltitude = 0x1;
constexpr uint32_t kShowsSelectedHeading = 0x2;

constexpr uint32_t kLampStates = 3;    // LampActive, LampOff, LampArmed
constexpr uint32_t kTwoStates = 2;     // lever up / down, item lamp lit / dark
constexpr uint32_t kMapModeStates = 3;
constexpr uint32_t kRangeStates = 7;

constexpr TextColours kWindowColours = {0x00FFFFFF, 0x00000000, 0x0000FFFF};  // white on black, yellow

// Electrical failure: the element is not drawn.
constexpr uint32_t kFailureElectrical = 1;
constexpr uint32_t kActionHide = 3;

// The host's help texts, shown over the windows and the Y/D button's upper half.
enum McpTooltip : uint32_t {
    TooltipYawDamper = 42029,
    TooltipCourse = 42030,
    TooltipHeading = 42031,
    TooltipAltitude = 42032,
    TooltipSpeed = 42039,
    TooltipVerticalSpeed = 42049,
};

constinit const FailureEntry failures[] = {
    {kFailureElectrical, kActionHide, 0},
    kEndOfFailures,
};

// While the host has the VOR1 course selected, the CRS window's three digits light.
constinit const SelectionEntry courseSelection[] = {
    {SelectVor1Course, 0, 2},
    kEndOfSelections,
};

constexpr const FailureEntry* kNoFailures = nullptr;
constexpr const SelectionEntry* kNoSelection = nullptr;

}  // namespace

// ---- Element list ---------------------------------------------------------------------------
// The children in the order the host evaluates them. ORDER: the lamp
// interlocks (lamps.cpp) rely on HDG HOLD and ALT HOLD coming before APP, NAV
// and BC, and on LVL and ATT coming after NAV and BC but before LOC.

//                                                       bitmapId             x,   y     imageFlags     failures
constinit StaticImageElement legendOverlay = staticImage(BitmapLegendOverlay, {  0,  0}, kOverlayImage, failures);  //  1 legend overlay

//                                                  bitmapId                 x,   y     states          imageFlags  failures     token                    callback
constinit IconElement cmdLamp         = iconElement(BitmapLamp,              {502, 13}, kLampStates,    kLampImage, failures,    TokenAutopilotEngaged,   plainLampState);              //  2 CMD lamp
constinit IconElement autothrottleArm = iconElement(BitmapAutothrottleLever, {147,  5}, kTwoStates,     kKnobImage, kNoFailures, TokenAutothrottleArmed,  plainLampState);              //  3 A/T ARM switch

//                                                           x,   y    imageFlags    failures   first                       second             third       callback                  w,  h, max  colours         drawFlags    selection        instrumentFlags
constinit StringElement headingWindow       = stringElement({271, 13}, kWindowImage, failures, {TokenSelectedHeading,       TokenNone,         TokenNone}, headingWindowText,       {30, 16, 3}, kWindowColours, DrawTopLeft, kNoSelection,    kShowsSelectedHeading);   //  4 HDG window
constinit StringElement altitudeWindow      = stringElement({405, 13}, kWindowImage, failures, {TokenSelectedAltitude,      TokenDisplayUnits, TokenNone}, altitudeWindowText,      {50, 16, 5}, kWindowColours, DrawTopLeft, kNoSelection,    kShowsSelectedAltitude);  //  5 ALT window
constinit StringElement speedWindow         = stringElement({182, 13}, kWindowImage, failures, {TokenSelectedAirspeed,      TokenSelectedMach, TokenNone}, speedWindowText,         {30, 16, 3}, kWindowColours, DrawTopLeft, kNoSelection);                             //  6 IAS / MACH window
constinit StringElement verticalSpeedWindow = stringElement({325, 13}, kWindowImage, failures, {TokenSelectedVerticalSpeed, TokenNone,         TokenNone}, verticalSpeedWindowText, {50, 16, 5}, kWindowColours, DrawTopLeft, kNoSelection);                             //  7 VERT SPD window
constinit StringElement courseWindow        = stringElement({ 41,  4}, kWindowImage, failures, {TokenVor1Course,            TokenNone,         TokenNone}, courseWindowText,        {30, 16, 3}, kWindowColours, DrawTopLeft, courseSelection);                          //  8 CRS window

//                                                  bitmapId                 x,   y     states          imageFlags  failures     token                    callback
constinit IconElement hdgHoldLamp     = iconElement(BitmapLamp,              {272, 65}, kLampStates,    kLampImage, failures,    TokenHeadingHold,        hdgHoldLampState);            //  9 HDG HOLD lamp
constinit IconElement altHoldLamp     = iconElement(BitmapLamp,              {416, 65}, kLampStates,    kLampImage, failures,    TokenAltitudeHold,       altHoldLampState);            // 10 ALT HOLD lamp
constinit IconElement spdLamp         = iconElement(BitmapLamp,              {140, 65}, kLampStates,    kLampImage, failures,    TokenAirspeedHold,       plainLampState);              // 11 SPD lamp
constinit IconElement mchLamp         = iconElement(BitmapLamp,              {230, 65}, kLampStates,    kLampImage, failures,    TokenMachHold,           plainLampState);              // 12 MCH lamp
constinit IconElement vsLamp          = iconElement(BitmapLamp,              {369, 65}, kLampStates,    kLampImage, failures,    TokenVerticalSpeedHold,  plainLampState);              // 13 V/S lamp
constinit IconElement appLamp         = iconElement(BitmapLamp,              {467, 65}, kLampStates,    kLampImage, failures,    TokenApproachHold,       approachLampState);           // 14 APP lamp
constinit IconElement navLamp         = iconElement(BitmapLamp,              {230,  2}, kLampStates,    kLampImage, failures,    TokenNav1Hold,           lateralLampState);            // 15 NAV lamp
constinit IconElement bcLamp          = iconElement(BitmapLamp,              {230, 33}, kLampStates,    kLampImage, failures,    TokenBackCourseHold,     lateralLampState);            // 16 BC lamp
constinit IconElement togaLamp        = iconElement(BitmapLamp,              {140, 33}, kLampStates,    kLampImage, failures,    TokenTakeoffPowerActive, plainLampState);              // 17 TOGA lamp
constinit IconElement ydLamp          = iconElement(BitmapLamp,              {565, 13}, kLampStates,    kLampImage, failures,    TokenYawDamper,          plainLampState);              // 18 Y/D lamp
constinit IconElement lvlLamp         = iconElement(BitmapLamp,              {534, 13}, kLampStates,    kLampImage, failures,    TokenWingLeveler,        lvlLampState);                // 19 LVL lamp
constinit IconElement attLamp         = iconElement(BitmapLamp,              {467,  2}, kLampStates,    kLampImage, failures,    TokenAttitudeHold,       attLampState);                // 20 ATT lamp
constinit IconElement locLamp         = iconElement(BitmapLamp,              {467, 33}, kLampStates,    kLampImage, failures,    TokenLocalizerHold,      lateralLampState);            // 21 LOC lamp
constinit IconElement mapModeKnob     = iconElement(BitmapMapModeKnob,       { 16, 36}, kMapModeStates, kKnobImage, kNoFailures, TokenNone,               mapModeKnobState);            // 22 map mode knob
constinit IconElement wxrLamp         = iconElement(BitmapLamp,              {  0, 61}, kTwoStates,     kLampImage, failures,    TokenNone,               mapItemLampState<ItemWxr>);   // 23 WXR lamp
constinit IconElement wptLamp         = iconElement(BitmapLamp,              { 26, 61}, kTwoStates,     kLampImage, failures,    TokenNone,               mapItemLampState<ItemWpt>);   // 24 WPT lamp
constinit IconElement vorLamp         = iconElement(BitmapLamp,              { 52, 61}, kTwoStates,     kLampImage, failures,    TokenNone,               mapItemLampState<ItemVor>);   // 25 VOR lamp
constinit IconElement ndbLamp         = iconElement(BitmapLamp,              { 78, 61}, kTwoStates,     kLampImage, failures,    TokenNone,               mapItemLampState<ItemNdb>);   // 26 NDB lamp
constinit IconElement arptLamp        = iconElement(BitmapLamp,              {104, 61}, kTwoStates,     kLampImage, failures,    TokenNone,               mapItemLampState<ItemArpt>);  // 27 ARPT lamp
constinit IconElement rangeKnob       = iconElement(BitmapRangeKnob,         { 69, 36}, kRangeStates,   kKnobImage, kNoFailures, TokenNone,               rangeKnobState);              // 28 range knob

namespace {

// ORDER: the interlocks of lamps.cpp depend on this order (see above).
constinit ElementHeader* children[] = {
    &legendOverlay.header,        //  1
    &cmdLamp.header,              //  2
    &autothrottleArm.header,      //  3
    &headingWindow.header,        //  4
    &altitudeWindow.header,       //  5
    &speedWindow.header,          //  6
    &verticalSpeedWindow.header,  //  7
    &courseWindow.header,         //  8
    &hdgHoldLamp.header,          //  9  writes hdgHold
    &altHoldLamp.header,          // 10  writes altHold
    &spdLamp.header,              // 11
    &mchLamp.header,              // 12
    &vsLamp.header,               // 13
    &appLamp.header,              // 14  reads altHold
    &navLamp.header,              // 15  reads hdgHold, and lvl and att of the last pass
    &bcLamp.header,               // 16  reads hdgHold, and lvl and att of the last pass
    &togaLamp.header,             // 17
    &ydLamp.header,               // 18
    &lvlLamp.header,              // 19  writes lvl
    &attLamp.header,              // 20  writes att
    &locLamp.header,              // 21  reads hdgHold, lvl and att of this pass
    &mapModeKnob.header,          // 22
    &wxrLamp.header,              // 23
    &wptLamp.header,              // 24
    &vorLamp.header,              // 25
    &ndbLamp.header,              // 26
    &arptLamp.header,             // 27
    &rangeKnob.header,            // 28
    nullptr,
};
static_assert(sizeof children / sizeof children[0] == 28 + 1, "28 children and the null entry");
static_assert(sizeof children / sizeof children[0] ==
                  sizeof kMcpElementNames / sizeof kMcpElementNames[0] + 1,
              "mcp_names.h names every child");

constinit StaticImageElement background =
    staticImage(BitmapBackground, {0, 0}, kBackgroundImage, kNoFailures, children);

constinit ElementHeader* elementList[] = {&background.header, nullptr};

}  // namespace

constinit GaugeHeader gaugeHeader = makeGaugeHeader("Zeltra.MCP", elementList);

// ---- Mouse-area list -----------------------------------------------------------------------
// The click areas over the panel (594 x 96 background pixels), each marked
// with its record number below; dotted boxes are the tooltip parents. The
// EFIS section is drawn at 2 pixels per column, the autopilot section at 4;
// both at 4 pixels per line.
//
// EFIS section, x 0 to 132: CRS window and knob, map mode selector (VOR 42,
// MAP 41, PLN 43), range selector (50 decrease, 49 increase), map items.
//  y   x 0         20        40        60        80        100       120
//    0                    .......................          +-------+------+
//                         :10                   :          |13     |12    |
//                         :                     :          |       |      |
//                         :                     :          |       |      |
//   16                    :                     :          |       |      |
//                 +-----------+..................          |       |      |
//                 |41         |                            +-------+------+
//        +--------+           +-----+ +-----------+--------------+
//   32   |42      |-----------|43   | |50         |49            |
//        |        |           |     | |           |              |
//        |        |           |     | |           |              |
//        |        |           |     | |           |              |
//   48   +--------+           +-----+ +-----------+--------------+
//
//
//
//   64
//
//        +-----------++-----------++-----------++-----------++-----------+
//        |44         ||45         ||46         ||47         ||48         |
//   80   |           ||           ||           ||           ||           |
//        |           ||           ||           ||           ||           |
//        +-----------++-----------++-----------++-----------++-----------+
//
// Autopilot section, x 134 to 593: A/T ARM 32, TOGA 33, SPD 27; IAS / MACH
// window 14 with changeover 18 and speed knob 17/16; NAV 30, BC 31, MCH 28;
// HDG window 2, knob 5/4, HDG HOLD 25; VERT SPD window 19, thumbwheel 22/21,
// V/S 29; ALT window 6, knob 9/8, ALT HOLD 26; ATT 38, LOC 40, APP 39;
// CMD 23, LVL 37, Y/D 34 (tooltip) over 36; DISENGAGE 24.
//  y   x       160       200       240       280       320       360       400       440       480       520       560
//    0            .............  +-----+ ............  ................   ................. +-----+
//           +--+  :14         :  |30   | :2         :  :19            :   :6              : |38   |
//           |32|  :           :  |     | :          :  :              :   :               : |     |
//           |  |  :           :  |     | :          :  :              :   :               : |     |  +-----+ +-----+........
//   16      |  |  :           :  |     | :          :  :              :   :               : |     |  |23   | |37   |:34    :
//           |  |  :           :  |     | :          :  :              :   :               : |     |  |     | |     |:      :
//           |  |  :           :  |     | :          :  :              :   :               : |     |  |     | |     |+------+
//           +--+  .............  +-----+ ............  ................   ................. +-----+  |     | |     ||36    |
//   32    +------+               +-----+ +----+----+                         +----+----+    +-----+  |     | |     ||      |
//         |33    |               |31   | |5   |4   |        +---+            |9   |8   |    |40   |  +-----+ +-----++------+
//         |      |               |     | |    |    |        |22 |            |    |    |    |     |
//         |      | +--+          |     | |    |    |        |   |            |    |    |    |     |
//   48    |      | |18|          |     | |    |    |        |   |            |    |    |    |     |
//         |      | |+-|--+----+  |     | +----+----+        |   |            +----+----+    |     |
//         +------+ +-17  |16  |  +-----+                    +---+                           +-----+
//                   |    |    |                             |21 |
//   64    +------+  |    |    |  +-----+   +------+         |   |  +------+    +------+     +-----+
//         |27    |  |    |    |  |28   |   |25    |         |   |  |29    |    |26    |     |39   |      +--------------+
//         |      |  +----+----+  |     |   |      |         |   |  |      |    |      |     |     |      |24            |
//         |      |               |     |   |      |         |   |  |      |    |      |     |     |      |              |
//   80    |      |               |     |   |      |         +---+  |      |    |      |     |     |      +--------------+
//         |      |               |     |   |      |                |      |    |      |     |     |
//         +------+               +-----+   +------+                +------+    +------+     +-----+
//
// The changeover button overlaps the left half of the speed knob (x 178..188,
// y 55..58); the knob half stands first, so the host's hit test decides.

constinit MouseArea gaugeMouseAreas[] = {
//  kind       x,   y,   w,   h, cursor / tooltip      flags        key event / handler            No. control
    areaParent(   0,   0,   0,   0, kNoTooltip),                                                    //  1 the whole gauge
    areaParent( 262,   0,  47,  28, TooltipHeading),                                                //  2 tooltip: HDG window
    areaEndOfParent(),                                                                              //  3 closes 2
    areaKey(    283,  32,  20,  20, CursorIncrease,       MouseRepeat, KeyHeadingBugIncrease),      //  4 HDG SEL knob, right half
    areaKey(    263,  32,  20,  20, CursorDecrease,       MouseRepeat, KeyHeadingBugDecrease),      //  5 HDG SEL knob, left half
    areaParent( 396,   0,  65,  28, TooltipAltitude),                                               //  6 tooltip: ALT window
    areaEndOfParent(),                                                                              //  7 closes 6
    areaKey(    428,  32,  20,  20, CursorIncrease,       MouseRepeat, KeyAltitudeBugIncrease),     //  8 ALT knob, right half
    areaKey(    408,  32,  20,  20, CursorDecrease,       MouseRepeat, KeyAltitudeBugDecrease),     //  9 ALT knob, left half
    areaParent(  34,   2,  44,  18, TooltipCourse),                                                 // 10 tooltip: CRS window
    areaEndOfParent(),                                                                              // 11 closes 10
    areaKey(    116,   2,  15,  22, CursorIncrease,       MouseRepeat, KeyVor1CourseIncrease),      // 12 CRS knob, right half
    areaKey(    101,   2,  15,  22, CursorDecrease,       MouseRepeat, KeyVor1CourseDecrease),      // 13 CRS knob, left half
    areaParent( 172,   0,  48,  28, TooltipSpeed),                                                  // 14 tooltip: IAS / MACH window
    areaEndOfParent(),                                                                              // 15 closes 14
    areaHandler(198,  55,  20,  20, CursorIncrease,       MouseRepeat, onSpeedIncrease),            // 16 speed knob, right half
    areaHandler(178,  55,  20,  20, CursorDecrease,       MouseRepeat, onSpeedDecrease),            // 17 speed knob, left half
    areaHandler(177,  47,  12,  12, CursorHand,           MouseClick,  onSpeedChangeover),          // 18 IAS / MACH changeover
    areaParent( 320,   0,  59,  28, TooltipVerticalSpeed),                                          // 19 tooltip: VERT SPD window
    areaEndOfParent(),                                                                              // 20 closes 19
    areaKey(    341,  59,  15,  22, CursorIncrease,       MouseRepeat, KeyVerticalSpeedIncrease),   // 21 thumbwheel, lower half (UP)
    areaKey(    341,  37,  15,  22, CursorDecrease,       MouseRepeat, KeyVerticalSpeedDecrease),   // 22 thumbwheel, upper half (DN)
    areaHandler(502,  13,  26,  26, CursorHand,           MouseClick,  onCmdButton),                // 23 CMD
    areaHandler(520,  70,  59,  13, CursorHand,           MouseClick,  onDisengage),                // 24 DISENGAGE bar
    areaKey(    272,  65,  26,  26, CursorHand,           MouseClick,  KeyHeadingHold),             // 25 HDG HOLD
    areaKey(    416,  65,  26,  26, CursorHand,           MouseClick,  KeyAltitudeHold),            // 26 ALT HOLD
    areaHandler(140,  65,  26,  26, CursorHand,           MouseClick,  onSpdButton),                // 27 SPD
    areaHandler(230,  65,  26,  26, CursorHand,           MouseClick,  onMchButton),                // 28 MCH
    areaKey(    369,  65,  26,  26, CursorHand,           MouseClick,  KeyVerticalSpeedHold),       // 29 V/S
    areaKey(    230,   2,  26,  26, CursorHand,           MouseClick,  KeyNav1Hold),                // 30 NAV
    areaKey(    230,  33,  26,  26, CursorHand,           MouseClick,  KeyBackCourseHold),          // 31 BC
    areaKey(    147,   5,  11,  25, CursorHand,           MouseClick,  KeyAutothrottleArm),         // 32 A/T ARM switch
    areaKey(    140,  33,  26,  26, CursorHand,           MouseClick,  KeyTakeoffGoAround),         // 33 TOGA
    areaParent( 565,  13,  26,  13, TooltipYawDamper),                                              // 34 tooltip: upper half of Y/D
    areaEndOfParent(),                                                                              // 35 closes 34
    areaKey(    565,  26,  26,  13, CursorHand,           MouseClick,  KeyYawDamperToggle),         // 36 Y/D, lower half only
    areaKey(    534,  13,  26,  26, CursorHand,           MouseClick,  KeyWingLeveler),             // 37 LVL
    areaKey(    467,   2,  26,  26, CursorHand,           MouseClick,  KeyAttitudeHold),            // 38 ATT
    areaKey(    467,  65,  26,  26, CursorHand,           MouseClick,  KeyApproachHold),            // 39 APP
    areaKey(    467,  33,  26,  26, CursorHand,           MouseClick,  KeyLocalizerHold),           // 40 LOC
    areaHandler( 18,  21,  25,  13, CursorHand,           MouseClick,  onMapModeMap),               // 41 map mode selector, MAP
    areaHandler(  0,  29,  18,  21, CursorHand,           MouseClick,  onMapModeVor),               // 42 map mode selector, VOR
    areaHandler( 43,  29,  12,  21, CursorHand,           MouseClick,  onMapModePln),               // 43 map mode selector, PLN
    areaHandler(  1,  75,  23,  15, CursorHand,           MouseClick,  onToggleWxr),                // 44 WXR
    areaHandler( 27,  75,  23,  15, CursorHand,           MouseClick,  onToggleWpt),                // 45 WPT
    areaHandler( 53,  75,  23,  15, CursorHand,           MouseClick,  onToggleVor),                // 46 VOR (map item)
    areaHandler( 79,  75,  23,  15, CursorHand,           MouseClick,  onToggleNdb),                // 47 NDB
    areaHandler(105,  75,  23,  15, CursorHand,           MouseClick,  onToggleArpt),               // 48 ARPT
    areaHandler( 82,  29,  30,  21, CursorIncrease,       MouseClick,  onRangeIncrease),            // 49 range selector, right of centre
    areaHandler( 58,  29,  24,  21, CursorDecrease,       MouseClick,  onRangeDecrease),            // 50 range selector, left of centre
    areaEndOfParent(),                                                                              // 51 closes 1
    areaEndOfList(),                                                                                // 52 end of list
};
static_assert(sizeof gaugeMouseAreas / sizeof gaugeMouseAreas[0] == 52, "52 mouse records");
static_assert(sizeof gaugeMouseAreas / sizeof gaugeMouseAreas[0] ==
                  sizeof kMcpAreaNames / sizeof kMcpAreaNames[0],
              "mcp_names.h names every mouse record");

constinit const GaugeHooks gaugeHooks = {ndLinkOpen, ndLinkPull, ndLinkClose};
