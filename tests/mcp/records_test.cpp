// The panel's records as the host reads them: every element and mouse area
// against its row, the lists they point to, and the grammar of the mouse list.
#include "mcp_fixture.h"

#include <algorithm>
#include <set>

namespace {

using namespace mcp_test;

// Checks the panel's static records against tables written out by hand, so a changed coordinate,
// token or flag fails beside the name of its row. kChildren and kWindows describe the elements
// under the root, and kAreas the mouse list; position ties a row to its record, so row order is
// part of the check. The element tests read the records straight from the gauge header, while the
// mouse tests call install first and then ask the gauge for its areas. The last tests click or
// probe points to confirm that the list's order and geometry give the expected hit.
constexpr uint32_t kStatic = 0;
constexpr uint32_t kString = 2;
constexpr uint32_t kIcon = 4;

// The expected values of one element. What is checked depends on kind: stateCount is compared for
// icons alone, and a string's size, colours and font are in kWindows instead.
struct ChildRow {
    const char* name;
    uint32_t kind;
    int32_t bitmapId;
    int32_t x;
    int32_t y;
    uint32_t stateCount;
    uint32_t imageFlags;
    bool failureList;
    // An icon has one source and is compared with the first token; a window is compared with all
    // three, so a zero here also demands that the unused source is zero.
    uint32_t tokens[3];
    // This is a label, not a routine's name: just the equality of two labels matters. Seven rows
    // say "plain" and must hold one and the same pointer, while "hdgHold" and "altHold" must hold
    // two different ones.
    const char* callback;  // rows naming the same routine share it
};

// Rows stand in the order of the root's child list. A new element needs its row at the same place
// here and its name at the same index of kMcpElementNames, and it shifts the numbers of the
// elements after it, which kWindows uses.
const ChildRow kChildren[] = {
    // clang-format off
    // name                kind     bitmap   x    y  states flags fail  tokens         callback
    {"legend overlay",     kStatic, 0x1500,   0,   0, 0, 0x5, true,  {0, 0, 0},       ""},
    {"CMD lamp",           kIcon,   0x2010, 502,  13, 3, 0x7, true,  {103, 0, 0},     "plain"},
    {"A/T ARM switch",     kIcon,   0x2000, 147,   5, 2, 0x3, false, {123, 0, 0},     "plain"},
    {"HDG window",         kString, -1,     271,  13, 0, 0x6, true,  {107, 0, 0},     "heading"},
    {"ALT window",         kString, -1,     405,  13, 0, 0x6, true,  {109, 335, 0},   "altitude"},
    {"IAS / MACH window",  kString, -1,     182,  13, 0, 0x6, true,  {116, 118, 0},   "speed"},
    {"VERT SPD window",    kString, -1,     325,  13, 0, 0x6, true,  {120, 0, 0},     "vertical speed"},
    {"CRS window",         kString, -1,      41,   4, 0, 0x6, true,  {45, 0, 0},      "course"},
    {"HDG HOLD lamp",      kIcon,   0x2010, 272,  65, 3, 0x7, true,  {106, 0, 0},     "hdgHold"},
    {"ALT HOLD lamp",      kIcon,   0x2010, 416,  65, 3, 0x7, true,  {108, 0, 0},     "altHold"},
    {"SPD lamp",           kIcon,   0x2010, 140,  65, 3, 0x7, true,  {115, 0, 0},     "plain"},
    {"MCH lamp",           kIcon,   0x2010, 230,  65, 3, 0x7, true,  {117, 0, 0},     "plain"},
    {"V/S lamp",           kIcon,   0x2010, 369,  65, 3, 0x7, true,  {119, 0, 0},     "plain"},
    {"APP lamp",           kIcon,   0x2010, 467,  65, 3, 0x7, true,  {111, 0, 0},     "approach"},
    {"NAV lamp",           kIcon,   0x2010, 230,   2, 3, 0x7, true,  {105, 0, 0},     "lateral"},
    {"BC lamp",            kIcon,   0x2010, 230,  33, 3, 0x7, true,  {113, 0, 0},     "lateral"},
    {"TOGA lamp",          kIcon,   0x2010, 140,  33, 3, 0x7, true,  {124, 0, 0},     "plain"},
    {"Y/D lamp",           kIcon,   0x2010, 565,  13, 3, 0x7, true,  {114, 0, 0},     "plain"},
    {"LVL lamp",           kIcon,   0x2010, 534,  13, 3, 0x7, true,  {104, 0, 0},     "lvl"},
    {"ATT lamp",           kIcon,   0x2010, 467,   2, 3, 0x7, true,  {110, 0, 0},     "att"},
    {"LOC lamp",           kIcon,   0x2010, 467,  33, 3, 0x7, true,  {112, 0, 0},     "lateral"},
    {"map mode knob",      kIcon,   0x2200,  16,  36, 3, 0x3, false, {0, 0, 0},       "map mode"},
    {"WXR lamp",           kIcon,   0x2010,   0,  61, 2, 0x7, true,  {0, 0, 0},       "item WXR"},
    {"WPT lamp",           kIcon,   0x2010,  26,  61, 2, 0x7, true,  {0, 0, 0},       "item WPT"},
    {"VOR lamp",           kIcon,   0x2010,  52,  61, 2, 0x7, true,  {0, 0, 0},       "item VOR"},
    {"NDB lamp",           kIcon,   0x2010,  78,  61, 2, 0x7, true,  {0, 0, 0},       "item NDB"},
    {"ARPT lamp",          kIcon,   0x2010, 104,  61, 2, 0x7, true,  {0, 0, 0},       "item ARPT"},
    {"range knob",         kIcon,   0x2100,  69,  36, 7, 0x3, false, {0, 0, 0},       "range"},
    // clang-format on
};
// The loops run to the table's size, so a row dropped by accident would shrink the checks along
// with the table; the fixed count stops that at compile time.
static_assert(std::size(kChildren) == 28);

struct WindowRow {
    // Counted from 1, as the element numbers are, so the lookup subtracts one: the HDG window is
    // fourth in kChildren and is read from children[3].
    size_t element;
    int32_t boxWidth;
    int32_t boxHeight;
    uint32_t maxLength;
    // Compared for the windows here; EveryChildMatchesItsRowInOrder demands zero of this field in
    // every icon.
    uint32_t instrumentFlags;
    bool courseSelection;
};

const WindowRow kWindows[] = {
    // clang-format off
    // element             w   h  max flags selection
    {HeadingWindow,       30, 16, 3, 2, false},
    {AltitudeWindow,      50, 16, 5, 1, false},
    {SpeedWindow,         30, 16, 3, 0, false},
    {VerticalSpeedWindow, 50, 16, 5, 0, false},
    {CourseWindow,        30, 16, 3, 0, true},
    // clang-format on
};

// The rows give the record kinds as plain numbers, while the grammar test uses the named kinds
// AreaParent, AreaChild and so on. If a named value changed, the two tests would no longer agree
// on the same list.
constexpr uint32_t P = 1;  // parent
constexpr uint32_t C = 2;  // child
constexpr uint32_t E = 3;  // end of parent
constexpr uint32_t L = 0;  // end of list
constexpr uint32_t kKnob = 0x20200000;
constexpr uint32_t kButton = 0x20000000;
// A marker within this table, never expected in a record: a row with it demands a keyEvent of 0
// and a handler that is not null.
constexpr uint32_t kHandler = 0xFFFFFFFF;  // "a handler, no key event"

// The expected values of one mouse record. Parents and end records use cursor -1 and no flags, and
// the closing records are zero in everything else but their kind.
struct AreaRow {
    uint32_t kind;
    int32_t x, y, width, height;
    int32_t cursor;
    uint32_t tooltip;
    uint32_t mouseFlags;
    uint32_t keyEvent;  // kHandler where a handler takes the click
    const char* name;
};

// Row i is record i + 1, the number findArea returns. Order matters beyond numbering: each tooltip
// parent is closed by the very next row, so the areas after it belong to the whole gauge, and of
// two overlapping areas the earlier gets the click. The yaw damper is split at y = 26: 13 to 26 is
// a tooltip, 26 to 39 takes the click.
const AreaRow kAreas[] = {
    // clang-format off
    // kind x    y   w   h  cursor tooltip flags    event      name
    {P,     0,   0,  0,  0, -1,    0,      0,       0,        "whole gauge"},
    {P,   262,   0, 47, 28, -1,    42031,  0,       0,        "HDG window tooltip"},
    {E,     0,   0,  0,  0, -1,    0,      0,       0,        "closes HDG tooltip"},
    {C,   283,  32, 20, 20,  1,    0,      kKnob,   0x10157,  "HDG SEL right"},
    {C,   263,  32, 20, 20,  2,    0,      kKnob,   0x10158,  "HDG SEL left"},
    {P,   396,   0, 65, 28, -1,    42032,  0,       0,        "ALT window tooltip"},
    {E,     0,   0,  0,  0, -1,    0,      0,       0,        "closes ALT tooltip"},
    {C,   428,  32, 20, 20,  1,    0,      kKnob,   0x10164,  "ALT knob right"},
    {C,   408,  32, 20, 20,  2,    0,      kKnob,   0x10165,  "ALT knob left"},
    {P,    34,   2, 44, 18, -1,    42030,  0,       0,        "CRS window tooltip"},
    {E,     0,   0,  0,  0, -1,    0,      0,       0,        "closes CRS tooltip"},
    {C,   116,   2, 15, 22,  1,    0,      kKnob,   0x1007F,  "CRS knob right"},
    {C,   101,   2, 15, 22,  2,    0,      kKnob,   0x1007E,  "CRS knob left"},
    {P,   172,   0, 48, 28, -1,    42039,  0,       0,        "IAS window tooltip"},
    {E,     0,   0,  0,  0, -1,    0,      0,       0,        "closes IAS tooltip"},
    {C,   198,  55, 20, 20,  1,    0,      kKnob,   kHandler, "speed knob right"},
    {C,   178,  55, 20, 20,  2,    0,      kKnob,   kHandler, "speed knob left"},
    {C,   177,  47, 12, 12,  5,    0,      kButton, kHandler, "changeover"},
    {P,   320,   0, 59, 28, -1,    42049,  0,       0,        "VERT SPD window tooltip"},
    {E,     0,   0,  0,  0, -1,    0,      0,       0,        "closes VERT SPD tooltip"},
    {C,   341,  59, 15, 22,  1,    0,      kKnob,   0x10166,  "thumbwheel UP half"},
    {C,   341,  37, 15, 22,  2,    0,      kKnob,   0x10167,  "thumbwheel DN half"},
    {C,   502,  13, 26, 26,  5,    0,      kButton, kHandler, "CMD"},
    {C,   520,  70, 59, 13,  5,    0,      kButton, kHandler, "DISENGAGE"},
    {C,   272,  65, 26, 26,  5,    0,      kButton, 0x10106,  "HDG HOLD"},
    {C,   416,  65, 26, 26,  5,    0,      kButton, 0x10107,  "ALT HOLD"},
    {C,   140,  65, 26, 26,  5,    0,      kButton, kHandler, "SPD"},
    {C,   230,  65, 26, 26,  5,    0,      kButton, kHandler, "MCH"},
    {C,   369,  65, 26, 26,  5,    0,      kButton, 0x10162,  "V/S"},
    {C,   230,   2, 26, 26,  5,    0,      kButton, 0x100C1,  "NAV"},
    {C,   230,  33, 26, 26,  5,    0,      kButton, 0x100C0,  "BC"},
    {C,   147,   5, 11, 25,  5,    0,      kButton, 0x10144,  "A/T ARM"},
    {C,   140,  33, 26, 26,  5,    0,      kButton, 0x10145,  "TOGA"},
    {P,   565,  13, 26, 13, -1,    42029,  0,       0,        "Y/D upper half tooltip"},
    {E,     0,   0,  0,  0, -1,    0,      0,       0,        "closes Y/D tooltip"},
    {C,   565,  26, 26, 13,  5,    0,      kButton, 0x10101,  "Y/D lower half"},
    {C,   534,  13, 26, 26,  5,    0,      kButton, 0x100BF,  "LVL"},
    {C,   467,   2, 26, 26,  5,    0,      kButton, 0x100BA,  "ATT"},
    {C,   467,  65, 26, 26,  5,    0,      kButton, 0x100BC,  "APP"},
    {C,   467,  33, 26, 26,  5,    0,      kButton, 0x100BB,  "LOC"},
    {C,    18,  21, 25, 13,  5,    0,      kButton, kHandler, "map mode MAP"},
    {C,     0,  29, 18, 21,  5,    0,      kButton, kHandler, "map mode VOR"},
    {C,    43,  29, 12, 21,  5,    0,      kButton, kHandler, "map mode PLN"},
    {C,     1,  75, 23, 15,  5,    0,      kButton, kHandler, "WXR"},
    {C,    27,  75, 23, 15,  5,    0,      kButton, kHandler, "WPT"},
    {C,    53,  75, 23, 15,  5,    0,      kButton, kHandler, "VOR item"},
    {C,    79,  75, 23, 15,  5,    0,      kButton, kHandler, "NDB"},
    {C,   105,  75, 23, 15,  5,    0,      kButton, kHandler, "ARPT"},
    {C,    82,  29, 30, 21,  1,    0,      kButton, kHandler, "range increase"},
    {C,    58,  29, 24, 21,  2,    0,      kButton, kHandler, "range decrease"},
    {E,     0,   0,  0,  0, -1,    0,      0,       0,        "closes whole gauge"},
    {L,     0,   0,  0,  0, -1,    0,      0,       0,        "end of list"},
    // clang-format on
};
// The grammar test repeats this 52 as its own bound, so adding a record means changing both, and
// the handler count of 17 as well if the record has a handler.
static_assert(std::size(kAreas) == 52);

// Kind is tested before the cast because the callback lies in the larger record that begins with
// this header, and icons and strings are different records. Both results become plain pointers so
// that they can be compared with each other. A static element gives null.
const void* callbackOf(const ElementHeader& element)
{
    if (element.kind == kIcon) {
        return reinterpret_cast<const void*>(
            reinterpret_cast<const IconElement&>(element).callback);
    }
    if (element.kind == kString) {
        return reinterpret_cast<const void*>(
            reinterpret_cast<const StringElement&>(element).callback);
    }
    return nullptr;
}

// Looks at raw bytes, so it covers whole entries and arrays, padding included, without naming
// their fields. A size of 0 counts as all zero.
bool allZero(const void* words, size_t bytes)
{
    const auto* byte = static_cast<const unsigned char*>(words);
    return std::all_of(byte, byte + bytes, [](unsigned char b) { return b == 0; });
}

class McpRecords : public McpPanel {};

TEST_F(McpRecords, EveryChildMatchesItsRowInOrder)
{
    ElementHeader* root = gauge.header().elementList[0];
    // The element list ends with a null entry, so this also proves that the gauge has a single
    // root.
    EXPECT_EQ(gauge.header().elementList[1], nullptr);
    EXPECT_STREQ(gauge.header().name, "Zeltra.MCP");
    EXPECT_EQ(root->kind, kStatic);
    EXPECT_EQ(root->bitmapId, 0x1000);
    EXPECT_EQ(root->imageFlags, 0x1u);
    EXPECT_EQ(root->failureList, nullptr);
    // An assertion that stops the test, since the loop below reads through this pointer.
    ASSERT_NE(root->children, nullptr);

    // Takes the first failure list met, that of the legend overlay if all is well; each later list
    // must be the same pointer, so its contents need checking once, after the loop.
    const FailureEntry* sharedFailures = nullptr;
    for (size_t i = 0; i < std::size(kChildren); ++i) {
        const ChildRow& row = kChildren[i];
        const ElementHeader* child = root->children[i];
        // A child list shorter than the table ends in a null, which stops the test here before it
        // is read through. A longer one is caught after the loop, where the null is expected at
        // index 28.
        ASSERT_NE(child, nullptr) << "child " << i + 1 << " " << row.name;
        SCOPED_TRACE(testing::Message() << "child " << i + 1 << " " << row.name);
        EXPECT_EQ(child->kind, row.kind);
        EXPECT_EQ(child->bitmapId, row.bitmapId);
        EXPECT_EQ(child->x, row.x);
        EXPECT_EQ(child->y, row.y);
        EXPECT_EQ(child->imageFlags, row.imageFlags);
        EXPECT_EQ(child->gaugeHeader, &gauge.header());
        EXPECT_EQ(child->children, nullptr);
        EXPECT_TRUE(allZero(child->reserved10, sizeof child->reserved10));
        EXPECT_EQ(child->failureList != nullptr, row.failureList);
        if (child->failureList != nullptr) {
            if (sharedFailures == nullptr) {
                sharedFailures = child->failureList;
            }
            EXPECT_EQ(child->failureList, sharedFailures) << "one list serves every element";
        }
        // Chooses how to read the record by the row's kind. The check of child->kind above does
        // not stop the test, so after a kind mismatch the failures that follow may come from
        // reading the wrong layout.
        if (row.kind == kIcon) {
            const auto& icon = reinterpret_cast<const IconElement&>(*child);
            EXPECT_EQ(icon.stateCount, row.stateCount);
            EXPECT_EQ(icon.source.token, row.tokens[0]);
            EXPECT_TRUE(allZero(icon.source.value, sizeof icon.source.value));
            EXPECT_NE(icon.callback, nullptr);
            EXPECT_EQ(child->instrumentFlags, 0u);
        } else if (row.kind == kString) {
            const auto& text = reinterpret_cast<const StringElement&>(*child);
            for (size_t s = 0; s < 3; ++s) {
                EXPECT_EQ(text.sources[s].token, row.tokens[s]) << "source " << s;
            }
            EXPECT_EQ(text.text, nullptr);
            EXPECT_NE(text.callback, nullptr);
        }
    }
    EXPECT_EQ(root->children[std::size(kChildren)], nullptr);

    // Without this stop, a panel with no failure list at all would be read through null below.
    ASSERT_NE(sharedFailures, nullptr);
    EXPECT_EQ(sharedFailures[0].failureKey, 1u);
    EXPECT_EQ(sharedFailures[0].action, 3u);
    EXPECT_EQ(sharedFailures[0].reserved, 0u);
    // One real entry, then an entry of zeros that ends the list.
    EXPECT_TRUE(allZero(&sharedFailures[1], sizeof(FailureEntry)));
}

// The tools name each icon's states by kMcpIconStates: every icon has its
// words, as many as it has states, and nothing else has any.
TEST_F(McpRecords, EveryIconAndOnlyAnIconHasAWordForEachOfItsStates)
{
    ElementHeader* root = gauge.header().elementList[0];
    // Collects the element names that found their words; a set, so that its size can be compared
    // with the number of rows in kMcpIconStates at the end.
    std::set<std::string> named;
    for (size_t i = 0; i < std::size(kChildren); ++i) {
        const char* name = kMcpElementNames[i];
        // The search turns one name into a string because comparing two character pointers would
        // compare addresses, not text.
        auto found = std::find_if(
            std::begin(kMcpIconStates), std::end(kMcpIconStates),
            [&](const McpIconStates& icon) { return std::string(icon.element) == name; });
        bool hasWords = found != std::end(kMcpIconStates);
        // Checks both directions at once: an icon without words fails, and so do words given to a
        // window or to the overlay.
        EXPECT_EQ(hasWords, root->children[i]->kind == kIcon) << name;
        if (!hasWords) {
            continue;
        }
        named.insert(name);
        // The last arm takes every meaning not named before it, so a new McpIconMeaning would be
        // measured against the range steps until it gets an arm of its own.
        uint32_t words = found->meaning == McpIconMeaning::Lamp    ? std::size(kMcpLampStateNames)
                         : found->meaning == McpIconMeaning::Lever ? std::size(kMcpLeverStateNames)
                         : found->meaning == McpIconMeaning::MapMode ? std::size(kMcpMapModes)
                                                                     : std::size(kRangeSteps);
        // At least as many, not exactly as many, because one word list can serve icons with
        // different counts: the CMD lamp has three states and the WXR lamp two.
        EXPECT_GE(words, reinterpret_cast<const IconElement&>(*root->children[i]).stateCount)
            << name;
    }
    // The loop starts from the elements, so a row naming no element would go unnoticed there, and
    // so would a second row for one icon, since the search stops at the first. Either leaves the
    // set smaller than the table.
    EXPECT_EQ(named.size(), std::size(kMcpIconStates)) << "a row names no icon, or one twice";
}

TEST_F(McpRecords, RowsShareACallbackExactlyWhenTheyNameTheSameRule)
{
    ElementHeader** children = gauge.header().elementList[0]->children;
    // Starts at the second row because the legend overlay has no callback. The other 27 rows are
    // compared in pairs, each pair once.
    for (size_t i = 1; i < std::size(kChildren); ++i) {
        for (size_t j = i + 1; j < std::size(kChildren); ++j) {
            bool sameRule = std::string(kChildren[i].callback) == kChildren[j].callback;
            // Fails both when one rule has two routines and when two rules share one. A linker set
            // to merge functions with identical code could make two rules share an address and
            // fail here.
            EXPECT_EQ(callbackOf(*children[i]) == callbackOf(*children[j]), sameRule)
                << kChildren[i].name << " and " << kChildren[j].name;
        }
    }
}

TEST_F(McpRecords, WindowsHaveTheirBoxesColoursAndFont)
{
    for (const WindowRow& row : kWindows) {
        SCOPED_TRACE(testing::Message() << "element " << row.element);
        const auto& window = reinterpret_cast<const StringElement&>(
            *gauge.header().elementList[0]->children[row.element - 1]);
        EXPECT_EQ(window.boxWidth, row.boxWidth);
        EXPECT_EQ(window.boxHeight, row.boxHeight);
        EXPECT_EQ(window.maxLength, row.maxLength);
        EXPECT_EQ(window.header.instrumentFlags, row.instrumentFlags);
        EXPECT_EQ(window.textColour, 0x00FFFFFFu);
        EXPECT_EQ(window.backColour, 0x00000000u);
        EXPECT_EQ(window.highlightColour, 0x0000FFFFu);
        // The array's unused tail is filled with zeros, so the comparison covers 32 bytes: the 11
        // characters of the name and 21 zeros. Leftover bytes after the name would fail.
        char face[32] = "Courier New";
        EXPECT_EQ(std::memcmp(window.fontFace, face, sizeof face), 0);
        EXPECT_EQ(window.fontWeight, 400u);
        EXPECT_EQ(window.charset, 1u);
        EXPECT_EQ(window.drawFlags, 0u);
        EXPECT_EQ(window.highlightFirst, 0);
        EXPECT_EQ(window.highlightLast, 0);
        if (row.courseSelection) {
            // Stops before the entries are read if the list is missing.
            ASSERT_NE(window.selectionList, nullptr);
            EXPECT_EQ(window.selectionList[0].selectionId, 14u);
            EXPECT_EQ(window.selectionList[0].firstChar, 0u);
            // The last character is counted in: 0 to 2 covers all three characters of this window,
            // whose maxLength is 3.
            EXPECT_EQ(window.selectionList[0].lastChar, 2u);
            // An entry of zeros ends the list after its one selection.
            EXPECT_TRUE(allZero(&window.selectionList[1], sizeof(SelectionEntry)));
        } else {
            EXPECT_EQ(window.selectionList, nullptr);
        }
    }
}

TEST_F(McpRecords, EveryMouseAreaMatchesItsRow)
{
    install();
    const MouseArea* areas = gauge.mouseAreas();
    ASSERT_NE(areas, nullptr);
    for (size_t i = 0; i < std::size(kAreas); ++i) {
        const AreaRow& row = kAreas[i];
        const MouseArea& area = areas[i];
        SCOPED_TRACE(testing::Message() << "record " << i + 1 << " " << row.name);
        EXPECT_EQ(area.kind, row.kind);
        EXPECT_EQ(area.x, row.x);
        EXPECT_EQ(area.y, row.y);
        EXPECT_EQ(area.width, row.width);
        EXPECT_EQ(area.height, row.height);
        EXPECT_EQ(area.cursor, row.cursor);
        EXPECT_EQ(area.tooltip, row.tooltip);
        EXPECT_EQ(area.mouseFlags, row.mouseFlags);
        // A child acts in one of two ways, and the row says which. Tooltip parents and closing
        // records have event 0 in their rows, so they take the second branch, which demands
        // neither event nor handler.
        if (row.keyEvent == kHandler) {
            EXPECT_EQ(area.keyEvent, 0u);
            EXPECT_NE(area.handler, nullptr);
        } else {
            EXPECT_EQ(area.keyEvent, row.keyEvent);
            EXPECT_EQ(area.handler, nullptr);
        }
        EXPECT_EQ(area.reserved, 0u);
    }
}

// Walks the list as a reader without the table would, following the kinds and counting open
// groups. The depth is 1 inside the whole gauge, 2 inside a tooltip parent, and must be back at 0
// when the end of the list is met.
TEST_F(McpRecords, MouseListFollowsTheGrammarAndNoTwoAreasShareAHandler)
{
    install();
    const MouseArea* areas = gauge.mouseAreas();
    int depth = 0;
    size_t count = 0;
    std::set<MouseHandler> handlers;
    for (;; ++count) {
        const MouseArea& area = areas[count];
        SCOPED_TRACE(testing::Message() << "record " << count + 1);
        // Stops the walk before it reads past the records when the end marker is missing. The 52nd
        // record has count 51 and still passes.
        ASSERT_LT(count, 52u) << "the list must end by record 52";
        if (area.kind == AreaChild) {
            EXPECT_GE(depth, 1) << "a child belongs to an open group";
            // Compares two truth values, so it fails when an area has both an event and a handler
            // as well as when it has neither.
            EXPECT_NE(area.keyEvent != 0, area.handler != nullptr) << "exactly one of the two";
            EXPECT_TRUE(area.cursor == 1 || area.cursor == 2 || area.cursor == 5);
            EXPECT_EQ(area.tooltip, 0u);
            if (area.handler != nullptr) {
                // The insertion reports false when the handler is already in the set, which is how
                // a handler shared by two areas shows up.
                EXPECT_TRUE(handlers.insert(area.handler).second) << "handler used twice";
            }
            continue;
        }
        EXPECT_EQ(area.cursor, -1);
        EXPECT_EQ(area.mouseFlags, 0u);
        EXPECT_EQ(area.keyEvent, 0u);
        EXPECT_EQ(area.handler, nullptr);
        if (area.kind == AreaParent) {
            ++depth;
            EXPECT_LE(depth, 2) << "groups nest at most two deep";
            // Only the outer group holds children; the others are tooltips only.
            if (depth == 2) {
                // Reading one record ahead stays within the list as long as the list is ended,
                // because a parent is never its last record.
                EXPECT_EQ(areas[count + 1].kind, AreaEndOfParent) << "tooltip parents are empty";
                EXPECT_NE(area.tooltip, 0u);
            }
            continue;
        }
        // Combining the four with a bitwise or gives 0 only if each of them is 0.
        EXPECT_EQ(area.x | area.y | area.width | area.height, 0);
        EXPECT_EQ(area.tooltip, 0u);
        if (area.kind == AreaEndOfParent) {
            --depth;
            // The depth is lowered first, so an end record with no open group gives -1 and fails
            // here.
            EXPECT_GE(depth, 0);
            continue;
        }
        // Whatever is not a child, a parent or an end of parent must be the end of the list. The
        // walk stops here even if this fails, since an unknown kind says nothing about what
        // follows.
        EXPECT_EQ(area.kind, AreaEndOfList);
        EXPECT_EQ(depth, 0) << "every group closed before the end";
        break;
    }
    // Leaving by break skips the increment, so count is the index of the end record, 51, and one
    // more gives the number of records.
    EXPECT_EQ(count + 1, 52u);
    // One for each kHandler row of kAreas: five for the speed knob, changeover, CMD and DISENGAGE,
    // two for SPD and MCH, three map modes, five items and two range halves.
    EXPECT_EQ(handlers.size(), 17u);
}

// The buttons that carry their own event: the host sends it on a click at the
// area's point, with no module code and the value 0.
TEST_F(McpRecords, AClickOnAPlainButtonSendsItsEventAndNothingElse)
{
    install();
    for (size_t i = 0; i < std::size(kAreas); ++i) {
        const AreaRow& row = kAreas[i];
        // Leaves the 20 children that name an event; parents, closing records and areas with
        // handlers are passed over.
        if (row.kind != C || row.keyEvent == kHandler) {
            continue;
        }
        // Drops whatever was sent before, so that the comparison after the click sees this click's
        // events alone.
        takeKeyEvents();
        // The middle of the area, rounded down: "HDG SEL right" at 283, 32 and 20 by 20 is clicked
        // at 293, 42. The middle must not lie in an earlier overlapping area, or findArea would
        // return that one.
        int32_t x = row.x + row.width / 2;
        int32_t y = row.y + row.height / 2;
        EXPECT_EQ(gauge.findArea(x, y), static_cast<int>(i + 1)) << row.name;
        ASSERT_TRUE(gauge.clickAt(x, y)) << row.name;
        EXPECT_EQ(takeKeyEvents(), (std::vector<host::KeyEventSent>{{row.keyEvent, 0}}))
            << row.name;
    }
}

TEST_F(McpRecords, OnlyTheLowerHalfOfYawDamperTakesAClick)
{
    install();
    // Both points have x = 570, within the button's 565 to 591. At y = 15 the point lies in the
    // tooltip parent, which takes no click, and at y = 30 in the child below it.
    EXPECT_FALSE(gauge.clickAt(570, 15)) << "upper half is a tooltip area only";
    EXPECT_TRUE(gauge.keyEvents.empty());
    EXPECT_TRUE(gauge.clickAt(570, 30));
    EXPECT_EQ(takeKeyEvents(), (std::vector<host::KeyEventSent>{{0x10101, 0}}));
}

// Where the changeover button overlaps the speed knob's left half, the knob
// half comes first in the list, so a first-match hit test gives it the click.
TEST_F(McpRecords, TheSpeedKnobHalfStandsBeforeTheOverlappingChangeover)
{
    install();
    // The knob half covers x 178 to 198 and y 55 to 75, the changeover x 177 to 189 and y 47 to
    // 59. The point 180, 56 lies in both and goes to the knob, record 17, ahead of record 18; 180,
    // 50 is above the knob and reaches the changeover. Swapping the two records would change the
    // first answer.
    EXPECT_EQ(gauge.findArea(180, 56), AreaSpeedDecrease);
    EXPECT_EQ(gauge.findArea(180, 50), AreaChangeover);
}

}  // namespace
