// The radio control display unit's records: the element tree with its
// seventeen text lines, the failure and selection lists the lines carry, and
// the mouse areas of every key. Tables only; the routines they name are in
// cdu_routines.h.
#include "cdu/cdu_records.h"

#include "cdu/cdu_names.h"
#include "cdu/cdu_routines.h"
#include "framework/record_builders.h"
#include "framework/selection_ids.h"
#include "framework/variable_tokens.h"

namespace {

constexpr int32_t kBackgroundBitmap = 0x1000;
constexpr int32_t kLegendBitmap = 0x1500;

constexpr uint32_t kBackgroundImage = ImageTransparent;             // 0x1
constexpr uint32_t kLegendImage = ImageTransparent | ImageBright;   // 0x5
constexpr uint32_t kLineImage = ImageEraseFirst | ImageBright;      // 0x6

// Colours, 0x00BBGGRR.
constexpr uint32_t kGreen = 0x0000FF00;
constexpr uint32_t kScreen = 0x00080808;   // the screen's paint, so the boxes do not show
constexpr uint32_t kYellow = 0x0000FFFF;
constexpr uint32_t kOrange = 0x000080FF;

// Yellow on the lines the host highlights through their selection lists (and
// on those never highlighted); orange on the lines that set their own.
constexpr TextColours kHostHighlight = {kGreen, kScreen, kYellow};
constexpr TextColours kOwnHighlight = {kGreen, kScreen, kOrange};

constexpr int32_t kLineHeight = 18;

constexpr Tokens kNoTokens = {TokenNone, TokenNone, TokenNone};

// ---- Failure lists ----------------------------------------------------------------

enum FailureKey : uint32_t {
    FailElectrical = 1,
    FailAdf = 5,
    FailCom = 9,
    FailNav1 = 14,
    FailNav2 = 15,
    FailTransponder = 17,
};

enum FailureAction : uint32_t {
    FailFreeze = 1,
    FailHide = 3,
};

//                                          failureKey        action      reserved
constexpr FailureEntry baseFailures[] = {  {FailElectrical,  FailHide,   0},
                                            kEndOfFailures};
constexpr FailureEntry nav1Failures[] = {  {FailElectrical,  FailHide,   0},
                                           {FailNav1,        FailFreeze, 0},
                                            kEndOfFailures};
constexpr FailureEntry nav2Failures[] = {  {FailElectrical,  FailHide,   0},
                                           {FailNav2,        FailFreeze, 0},
                                            kEndOfFailures};
constexpr FailureEntry adfFailures[] = {   {FailElectrical,  FailHide,   0},
                                           {FailAdf,         FailFreeze, 0},
                                            kEndOfFailures};
constexpr FailureEntry comFailures[] = {   {FailElectrical,  FailHide,   0},
                                           {FailCom,         FailFreeze, 0},
                                            kEndOfFailures};
constexpr FailureEntry xpdrFailures[] = {  {FailElectrical,  FailHide,   0},
                                           {FailTransponder, FailFreeze, 0},
                                            kEndOfFailures};

// ---- Selection lists ----------------------------------------------------------------
// While one of an entry's ids is the simulator's selection, the host
// highlights that entry's characters on the line (ids in selection_ids.h).

//                                            selectionId         first last
constexpr SelectionEntry nav1Selections[] = {  {SelectNav1Whole,    0,   2},
                                               {SelectNav1Fraction, 4,   5},
                                                kEndOfSelections};
constexpr SelectionEntry nav2Selections[] = {  {SelectNav2Whole,    0,   2},
                                               {SelectNav2Fraction, 4,   5},
                                                kEndOfSelections};
constexpr SelectionEntry adfSelections[] = {   {SelectAdfHundreds,  0,   1},
                                               {SelectAdfTens,      2,   2},
                                               {SelectAdfUnits,     3,   5},
                                                kEndOfSelections};
constexpr SelectionEntry comSelections[] = {   {SelectComWhole,     0,   2},
                                               {SelectComFraction,  4,   5},
                                                kEndOfSelections};
constexpr SelectionEntry xpdrSelections[] = {  {SelectXpdrDigit1,   0,   0},
                                               {SelectXpdrDigit2,   1,   1},
                                               {SelectXpdrDigit3,   2,   2},
                                               {SelectXpdrDigit4,   3,   3},
                                                kEndOfSelections};
constexpr SelectionEntry rateSelections[] = {  {SelectSimRate,      0,   3},
                                                kEndOfSelections};

// ---- Element tree ------------------------------------------------------------------

constinit StaticImageElement legendOverlay =
    staticImage(kLegendBitmap, {0, 0}, kLegendImage, baseFailures);

}  // namespace

// The six rows, 25 pixels apart, in three columns: labels at x 30, active
// values at x 70, standby values (and the simulation rate) at x 138. Row 6
// holds the clock across the first two columns and the chronometer.
// ORDER: TextLine in cdu_records.h; the simulation rate is last although it
// stands on row 5.
// clang-format off
constinit StringElement textLines[TextLineCount] = {
    //            position    image       failures      tokens                                                                  callback             box: width height  max  colours         drawFlags    selectionList
    stringElement({ 30,   9}, kLineImage, nav1Failures, kNoTokens,                                                              nav1LabelLine,       {40, kLineHeight, 5}, kHostHighlight, DrawCentred, nullptr),          // NAV1 label
    stringElement({ 70,   9}, kLineImage, nav1Failures, {TokenNav1Frequency, TokenNone, TokenNone},                             nav1ActiveLine,      {60, kLineHeight, 6}, kHostHighlight, DrawCentred, nav1Selections),   // NAV1 active
    stringElement({138,   9}, kLineImage, nav1Failures, kNoTokens,                                                              nav1StandbyLine,     {60, kLineHeight, 6}, kOwnHighlight,  DrawCentred, nullptr),          // NAV1 standby
    stringElement({ 30,  34}, kLineImage, nav2Failures, kNoTokens,                                                              nav2LabelLine,       {40, kLineHeight, 5}, kHostHighlight, DrawCentred, nullptr),          // NAV2 label
    stringElement({ 70,  34}, kLineImage, nav2Failures, {TokenNav2Frequency, TokenNone, TokenNone},                             nav2ActiveLine,      {60, kLineHeight, 6}, kHostHighlight, DrawCentred, nav2Selections),   // NAV2 active
    stringElement({138,  34}, kLineImage, nav2Failures, kNoTokens,                                                              nav2StandbyLine,     {60, kLineHeight, 6}, kOwnHighlight,  DrawCentred, nullptr),          // NAV2 standby
    stringElement({ 30,  59}, kLineImage, adfFailures,  kNoTokens,                                                              adfLabelLine,        {40, kLineHeight, 5}, kHostHighlight, DrawCentred, nullptr),          // ADF label
    stringElement({ 70,  59}, kLineImage, adfFailures,  {TokenAdfFrequency, TokenAdfExtendedAvailable, TokenAdfExtension},      adfActiveLine,       {60, kLineHeight, 6}, kHostHighlight, DrawCentred, adfSelections),    // ADF active
    stringElement({138,  59}, kLineImage, adfFailures,  kNoTokens,                                                              adfStandbyLine,      {60, kLineHeight, 6}, kOwnHighlight,  DrawCentred, nullptr),          // ADF standby
    stringElement({ 30,  84}, kLineImage, comFailures,  {TokenInstrumentsAvailable, TokenNone, TokenNone},                      comLabelLine,        {40, kLineHeight, 5}, kHostHighlight, DrawCentred, nullptr),          // COM label
    stringElement({ 70,  84}, kLineImage, comFailures,  {TokenComFrequency, TokenNone, TokenNone},                              comActiveLine,       {60, kLineHeight, 6}, kHostHighlight, DrawTopLeft, comSelections),    // COM active
    stringElement({138,  84}, kLineImage, comFailures,  kNoTokens,                                                              comStandbyLine,      {60, kLineHeight, 6}, kOwnHighlight,  DrawCentred, nullptr),          // COM standby
    stringElement({ 30, 109}, kLineImage, xpdrFailures, kNoTokens,                                                              xpdrLabelLine,       {40, kLineHeight, 5}, kHostHighlight, DrawCentred, nullptr),          // XPDR label
    stringElement({ 70, 109}, kLineImage, xpdrFailures, {TokenTransponderCode, TokenNone, TokenNone},                           transponderCodeLine, {60, kLineHeight, 6}, kHostHighlight, DrawCentred, xpdrSelections),   // transponder code
    stringElement({ 30, 134}, kLineImage, baseFailures, {TokenClockHours, TokenClockMinutes, TokenClockSeconds},                clockLine,           {90, kLineHeight, 9}, kOwnHighlight,  DrawTopLeft, nullptr),          // clock
    stringElement({138, 134}, kLineImage, baseFailures, {TokenClockSeconds, TokenNone, TokenNone},                              chronometerLine,     {50, kLineHeight, 5}, kHostHighlight, DrawTopLeft, nullptr),          // chronometer
    stringElement({138, 109}, kLineImage, baseFailures, {TokenSimulationRate, TokenNone, TokenNone},                            simulationRateLine,  {40, kLineHeight, 4}, kHostHighlight, DrawTopLeft, rateSelections),   // simulation rate
};
// clang-format on

namespace {

// ORDER: the legend overlay, then textLines in TextLine order.
constinit ElementHeader* children[] = {
    &legendOverlay.header,
    &textLines[LineNav1Label].header,
    &textLines[LineNav1Active].header,
    &textLines[LineNav1Standby].header,
    &textLines[LineNav2Label].header,
    &textLines[LineNav2Active].header,
    &textLines[LineNav2Standby].header,
    &textLines[LineAdfLabel].header,
    &textLines[LineAdfActive].header,
    &textLines[LineAdfStandby].header,
    &textLines[LineComLabel].header,
    &textLines[LineComActive].header,
    &textLines[LineComStandby].header,
    &textLines[LineXpdrLabel].header,
    &textLines[LineTransponderCode].header,
    &textLines[LineClock].header,
    &textLines[LineChronometer].header,
    &textLines[LineSimulationRate].header,
    nullptr,
};
static_assert(sizeof children / sizeof children[0] == 1 + TextLineCount + 1,
              "the legend overlay, every text line, then the end");
static_assert(sizeof children / sizeof children[0] ==
                  sizeof kCduElementNames / sizeof kCduElementNames[0] + 1,
              "cdu_names.h names every child");

constinit StaticImageElement background =
    staticImage(kBackgroundBitmap, {0, 0}, kBackgroundImage, nullptr, children);

constinit ElementHeader* elementList[] = {&background.header, nullptr};

}  // namespace

constinit GaugeHeader gaugeHeader = makeGaugeHeader("Zeltra.FMC", elementList);

// ---- Mouse areas -------------------------------------------------------------------
//
// The unit is 233 x 185. Line keys and function keys are 23 x 15; over the
// values lie step areas 15 wide (- and + of the whole part, then of the
// fraction) and digit areas 10 wide (+ only), 18 high. Labels give each box's
// left edge x; the row's y is at the left.
//
//     x: 5      30   70   85   100  115     138  153  168  183      205
//  y  10 [L1]   NAV1 [-W ][+W ][-F ][+F ]   [-W ][+W ][-F ][+F ]     [R1]
//     35 [L2]   NAV2 [-W ][+W ][-F ][+F ]   [-W ][+W ][-F ][+F ]     [R2]
//     60 [L3]   ADF    [+H][+T][+U]            [+H][+T][+U]          [R3]
//                      80  90  100             148 158 168
//     85 [L4]   COM  [-W ][+W ][-F ][+F ]   [-W ][+W ][-F ][+F ]     [R4]
//    110 [L5]   XPDR [+1][+2][+3][+4]       [ -rate][ +rate]         [R5]
//                    70  80  90  100        138     158
//    135 [L6]   [-h][+h] [-m][+m] [ s  ]    [ chronometer, y 134 ]   [R6]
//               30  40   60  70   90        138
//    157            [clear] [next] [transfer] [plus] [minus]
//                    41      73     105        137    169
//
// One parent holds every child; children never overlap and all lie inside
// x 5..227, y 10..171.
// clang-format off
constinit MouseArea gaugeMouseAreas[] = {
    //           x    y    w   h   cursor          mouseFlags   handler
    areaParent(    0,   0,  0,  0, kNoTooltip),                                                   //  1 the whole unit
    areaHandler(   5,  10, 23, 15, CursorHand,     MouseClick,  onNav1LeftLineKey),               //  2 NAV1 left line key
    areaHandler(  70,  10, 15, 18, CursorDecrease, MouseRepeat, onNav1ActiveWholeDecrease),       //  3 NAV1 active whole decrease
    areaHandler(  85,  10, 15, 18, CursorIncrease, MouseRepeat, onNav1ActiveWholeIncrease),       //  4 NAV1 active whole increase
    areaHandler( 100,  10, 15, 18, CursorDecrease, MouseRepeat, onNav1ActiveFractionDecrease),    //  5 NAV1 active fraction decrease
    areaHandler( 115,  10, 15, 18, CursorIncrease, MouseRepeat, onNav1ActiveFractionIncrease),    //  6 NAV1 active fraction increase
    areaHandler( 205,  10, 23, 15, CursorHand,     MouseClick,  onNav1RightLineKey),              //  7 NAV1 right line key
    areaHandler( 138,  10, 15, 18, CursorDecrease, MouseRepeat, onNav1StandbyWholeDecrease),      //  8 NAV1 standby whole decrease
    areaHandler( 153,  10, 15, 18, CursorIncrease, MouseRepeat, onNav1StandbyWholeIncrease),      //  9 NAV1 standby whole increase
    areaHandler( 168,  10, 15, 18, CursorDecrease, MouseRepeat, onNav1StandbyFractionDecrease),   // 10 NAV1 standby fraction decrease
    areaHandler( 183,  10, 15, 18, CursorIncrease, MouseRepeat, onNav1StandbyFractionIncrease),   // 11 NAV1 standby fraction increase
    areaHandler(   5,  35, 23, 15, CursorHand,     MouseClick,  onNav2LeftLineKey),               // 12 NAV2 left line key
    areaHandler(  70,  35, 15, 18, CursorDecrease, MouseRepeat, onNav2ActiveWholeDecrease),       // 13 NAV2 active whole decrease
    areaHandler(  85,  35, 15, 18, CursorIncrease, MouseRepeat, onNav2ActiveWholeIncrease),       // 14 NAV2 active whole increase
    areaHandler( 100,  35, 15, 18, CursorDecrease, MouseRepeat, onNav2ActiveFractionDecrease),    // 15 NAV2 active fraction decrease
    areaHandler( 115,  35, 15, 18, CursorIncrease, MouseRepeat, onNav2ActiveFractionIncrease),    // 16 NAV2 active fraction increase
    areaHandler( 205,  35, 23, 15, CursorHand,     MouseClick,  onNav2RightLineKey),              // 17 NAV2 right line key
    areaHandler( 138,  35, 15, 18, CursorDecrease, MouseRepeat, onNav2StandbyWholeDecrease),      // 18 NAV2 standby whole decrease
    areaHandler( 153,  35, 15, 18, CursorIncrease, MouseRepeat, onNav2StandbyWholeIncrease),      // 19 NAV2 standby whole increase
    areaHandler( 168,  35, 15, 18, CursorDecrease, MouseRepeat, onNav2StandbyFractionDecrease),   // 20 NAV2 standby fraction decrease
    areaHandler( 183,  35, 15, 18, CursorIncrease, MouseRepeat, onNav2StandbyFractionIncrease),   // 21 NAV2 standby fraction increase
    areaHandler(   5,  60, 23, 15, CursorHand,     MouseClick,  onAdfLeftLineKey),                // 22 ADF left line key
    areaHandler(  80,  60, 10, 18, CursorIncrease, MouseRepeat, onAdfActiveHundredsIncrease),     // 23 ADF active hundreds increase
    areaHandler(  90,  60, 10, 18, CursorIncrease, MouseRepeat, onAdfActiveTensIncrease),         // 24 ADF active tens increase
    areaHandler( 100,  60, 10, 18, CursorIncrease, MouseRepeat, onAdfActiveUnitsIncrease),        // 25 ADF active units increase
    areaHandler( 205,  60, 23, 15, CursorHand,     MouseClick,  onAdfRightLineKey),               // 26 ADF right line key
    areaHandler( 148,  60, 10, 18, CursorIncrease, MouseRepeat, onAdfStandbyHundredsIncrease),    // 27 ADF standby hundreds increase
    areaHandler( 158,  60, 10, 18, CursorIncrease, MouseRepeat, onAdfStandbyTensIncrease),        // 28 ADF standby tens increase
    areaHandler( 168,  60, 10, 18, CursorIncrease, MouseRepeat, onAdfStandbyUnitsIncrease),       // 29 ADF standby units increase
    areaHandler(   5,  85, 23, 15, CursorHand,     MouseClick,  onComLeftLineKey),                // 30 COM left line key
    areaHandler(  70,  85, 15, 18, CursorDecrease, MouseRepeat, onComActiveWholeDecrease),        // 31 COM active whole decrease
    areaHandler(  85,  85, 15, 18, CursorIncrease, MouseRepeat, onComActiveWholeIncrease),        // 32 COM active whole increase
    areaHandler( 100,  85, 15, 18, CursorDecrease, MouseRepeat, onComActiveFractionDecrease),     // 33 COM active fraction decrease
    areaHandler( 115,  85, 15, 18, CursorIncrease, MouseRepeat, onComActiveFractionIncrease),     // 34 COM active fraction increase
    areaHandler( 205,  85, 23, 15, CursorHand,     MouseClick,  onComRightLineKey),               // 35 COM right line key
    areaHandler( 138,  85, 15, 18, CursorDecrease, MouseRepeat, onComStandbyWholeDecrease),       // 36 COM standby whole decrease
    areaHandler( 153,  85, 15, 18, CursorIncrease, MouseRepeat, onComStandbyWholeIncrease),       // 37 COM standby whole increase
    areaHandler( 168,  85, 15, 18, CursorDecrease, MouseRepeat, onComStandbyFractionDecrease),    // 38 COM standby fraction decrease
    areaHandler( 183,  85, 15, 18, CursorIncrease, MouseRepeat, onComStandbyFractionIncrease),    // 39 COM standby fraction increase
    areaHandler(   5, 110, 23, 15, CursorHand,     MouseClick,  onXpdrLeftLineKey),               // 40 XPDR left line key
    areaHandler(  70, 110, 10, 18, CursorIncrease, MouseRepeat, onTransponderDigit1Increase),     // 41 transponder digit 1 increase
    areaHandler(  80, 110, 10, 18, CursorIncrease, MouseRepeat, onTransponderDigit2Increase),     // 42 transponder digit 2 increase
    areaHandler(  90, 110, 10, 18, CursorIncrease, MouseRepeat, onTransponderDigit3Increase),     // 43 transponder digit 3 increase
    areaHandler( 100, 110, 10, 18, CursorIncrease, MouseRepeat, onTransponderDigit4Increase),     // 44 transponder digit 4 increase
    areaHandler(   5, 135, 23, 15, CursorHand,     MouseClick,  onClockLeftLineKey),              // 45 clock left line key
    areaHandler(  30, 135, 10, 18, CursorDecrease, MouseRepeat, onClockHoursDecrease),            // 46 clock hours decrease
    areaHandler(  40, 135, 10, 18, CursorIncrease, MouseRepeat, onClockHoursIncrease),            // 47 clock hours increase
    areaHandler(  60, 135, 10, 18, CursorDecrease, MouseRepeat, onClockMinutesDecrease),          // 48 clock minutes decrease
    areaHandler(  70, 135, 10, 18, CursorIncrease, MouseRepeat, onClockMinutesIncrease),          // 49 clock minutes increase
    areaHandler(  90, 135, 20, 18, CursorHand,     MouseClick,  onClockSecondsKey),               // 50 clock seconds key
    areaHandler( 205, 135, 23, 15, CursorHand,     MouseClick,  onChronometerReset),              // 51 chronometer right line key
    areaHandler( 138, 134, 50, 18, CursorHand,     MouseClick,  onChronometerReset),              // 52 chronometer text
    areaHandler( 205, 110, 23, 15, CursorHand,     MouseClick,  onSimRateRightLineKey),           // 53 simulation-rate right line key
    areaHandler( 138, 110, 20, 18, CursorDecrease, MouseRepeat, onSimRateDecrease),               // 54 simulation rate decrease
    areaHandler( 158, 110, 20, 18, CursorIncrease, MouseRepeat, onSimRateIncrease),               // 55 simulation rate increase
    areaHandler( 137, 157, 23, 15, CursorIncrease, MouseRepeat, onPlusKey),                       // 56 plus key
    areaHandler( 169, 157, 23, 15, CursorDecrease, MouseRepeat, onMinusKey),                      // 57 minus key
    areaHandler( 105, 157, 23, 15, CursorHand,     MouseClick,  onTransferKey),                   // 58 transfer key
    areaHandler(  41, 157, 23, 15, CursorHand,     MouseClick,  onClearKey),                      // 59 clear key
    areaHandler(  73, 157, 23, 15, CursorHand,     MouseClick,  onNextKey),                       // 60 next key
    areaEndOfParent(),                                                                            // 61 closes 1
    areaEndOfList(),                                                                              // 62 end of list
};
// clang-format on
static_assert(sizeof gaugeMouseAreas / sizeof gaugeMouseAreas[0] ==
                  sizeof kCduAreaNames / sizeof kCduAreaNames[0],
              "cdu_names.h names every mouse record");

constinit const GaugeHooks gaugeHooks = {nullptr, nullptr, nullptr};
