// The unit's records as the host reads them: the element tree, every line's
// fixed values, the failure and selection lists, and the mouse-area list,
// each checked against a compact table of what the host must find.
#include "tests/cdu/cdu_fixture.h"

#include <array>
#include <set>
#include <string>

namespace cdu_test {
namespace {

// Colour words keep red in the low byte, then green, then blue: 0x0000FFFF is red 255 with green
// 255, and 0x000080FF is red 255 with green 128.
constexpr uint32_t kYellow = 0x0000FFFF;
constexpr uint32_t kOrange = 0x000080FF;

using Entries = std::vector<std::array<uint32_t, 3>>;

// Each triple is failureKey, action, reserved, in the order failureEntries packs them. The
// zero-key terminator is left out because that reader stops before copying it. The comparison is
// ordered, so this shared entry has to come first in the longer lists too.
const Entries kBase = {{1, 3, 0}};
const Entries kNav1 = {{1, 3, 0}, {14, 1, 0}};
const Entries kNav2 = {{1, 3, 0}, {15, 1, 0}};
const Entries kAdf = {{1, 3, 0}, {5, 1, 0}};
const Entries kCom = {{1, 3, 0}, {9, 1, 0}};
const Entries kXpdr = {{1, 3, 0}, {17, 1, 0}};

const Entries kNone = {};
// Here the triple is selectionId, firstChar, lastChar, counted from zero with both ends included,
// as the one-character ranges of the transponder show. In a six-character text these two take
// characters 0 to 2 and 4 to 5, which leaves character 3 in neither.
const Entries kNav1Selection = {{6, 0, 2}, {7, 4, 5}};
const Entries kNav2Selection = {{8, 0, 2}, {9, 4, 5}};
const Entries kAdfSelection = {{19, 0, 1}, {20, 2, 2}, {21, 3, 5}};
const Entries kComSelection = {{4, 0, 2}, {5, 4, 5}};
const Entries kXpdrSelection = {{10, 0, 0}, {11, 1, 1}, {12, 2, 2}, {13, 3, 3}};
const Entries kRateSelection = {{23, 0, 3}};

// What the host must find in one text line. Rows stand in the order of the root's children, so row
// i is compared with child i + 1, child 0 being the legend.
struct LineRow {
    const char* name;
    int32_t x, y, width;
    uint32_t maxLength;
    std::array<uint32_t, 3> tokens;
    uint32_t highlightColour;
    uint32_t drawFlags;
    const Entries* failures;
    const Entries* selections;
};

// clang-format off
const LineRow kLines[] = {
    // name               x    y  width max  tokens          highlight drawFlags failures selections
    {"NAV1 label",       30,   9, 40, 5, {0, 0, 0},        kYellow, 0x25, &kNav1, &kNone},
    {"NAV1 active",      70,   9, 60, 6, {24, 0, 0},       kYellow, 0x25, &kNav1, &kNav1Selection},
    {"NAV1 standby",    138,   9, 60, 6, {0, 0, 0},        kOrange, 0x25, &kNav1, &kNone},
    {"NAV2 label",       30,  34, 40, 5, {0, 0, 0},        kYellow, 0x25, &kNav2, &kNone},
    {"NAV2 active",      70,  34, 60, 6, {27, 0, 0},       kYellow, 0x25, &kNav2, &kNav2Selection},
    {"NAV2 standby",    138,  34, 60, 6, {0, 0, 0},        kOrange, 0x25, &kNav2, &kNone},
    {"ADF label",        30,  59, 40, 5, {0, 0, 0},        kYellow, 0x25, &kAdf,  &kNone},
    {"ADF active",       70,  59, 60, 6, {16, 17, 18},     kYellow, 0x25, &kAdf,  &kAdfSelection},
    {"ADF standby",     138,  59, 60, 6, {0, 0, 0},        kOrange, 0x25, &kAdf,  &kNone},
    {"COM label",        30,  84, 40, 5, {272, 0, 0},      kYellow, 0x25, &kCom,  &kNone},
    {"COM active",       70,  84, 60, 6, {23, 0, 0},       kYellow, 0x00, &kCom,  &kComSelection},
    {"COM standby",     138,  84, 60, 6, {0, 0, 0},        kOrange, 0x25, &kCom,  &kNone},
    {"XPDR label",       30, 109, 40, 5, {0, 0, 0},        kYellow, 0x25, &kXpdr, &kNone},
    {"transponder code", 70, 109, 60, 6, {38, 0, 0},       kYellow, 0x25, &kXpdr, &kXpdrSelection},
    {"clock",            30, 134, 90, 9, {3, 4, 5},        kOrange, 0x00, &kBase, &kNone},
    {"chronometer",     138, 134, 50, 5, {5, 0, 0},        kYellow, 0x00, &kBase, &kNone},
    {"simulation rate", 138, 109, 40, 4, {336, 0, 0},      kYellow, 0x00, &kBase, &kRateSelection},
};
// clang-format on

Entries failureEntries(const FailureEntry* list)
{
    Entries entries;
    // A null list gives no entries, and a zero key ends the walk without being copied. Memory
    // holding {1, 3, 0}, {14, 1, 0} and then a zero key comes back as two entries, equal to kNav1.
    for (; list != nullptr && list->failureKey != 0; ++list) {
        entries.push_back({list->failureKey, list->action, list->reserved});
    }
    return entries;
}

Entries selectionEntries(const SelectionEntry* list)
{
    Entries entries;
    // The id is the terminator here, so a range that starts at character 0, such as {10, 0, 0},
    // does not end the list.
    for (; list != nullptr && list->selectionId != 0; ++list) {
        entries.push_back({list->selectionId, list->firstChar, list->lastChar});
    }
    return entries;
}

// Loads a new copy of the module for each test and leaves it uninstalled, so the records are seen
// as loading leaves them. googletest builds one fixture object per test, so gauge and root are not
// shared between tests.
class CduRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed load is fatal here, so googletest skips the test body and root is not used
        // while it is still null.
        ASSERT_TRUE(gauge.load(freshModuleCopy(ZELTRA_FMC_MODULE))) << gauge.error();
        root = &gauge.root();
    }

    // The children as the module holds them, before any host call.
    std::vector<ElementHeader*> children()
    {
        std::vector<ElementHeader*> list;
        // The array of child pointers ends with a null pointer and carries no count.
        // root->children itself must point to an array, since the loop reads its first slot at
        // once.
        for (ElementHeader** child = root->children; *child != nullptr; ++child) {
            list.push_back(*child);
        }
        return list;
    }

    LoadedGauge gauge;
    ElementHeader* root = nullptr;
};

TEST_F(CduRecords, TheRootShowsTheBackgroundAndHoldsTheLegendThenSeventeenLines)
{
    EXPECT_EQ(root->kind, KindStaticImage);
    EXPECT_EQ(root->bitmapId, 0x1000);
    EXPECT_EQ(root->imageFlags, 0x1u);
    EXPECT_EQ(root->failureList, nullptr);
    EXPECT_EQ(gauge.header().elementList[1], nullptr);

    std::vector<ElementHeader*> list = children();
    ASSERT_EQ(list.size(), 18u);
    const ElementHeader& legend = *list[0];
    EXPECT_EQ(legend.kind, KindStaticImage);
    EXPECT_EQ(legend.bitmapId, 0x1500);
    EXPECT_EQ(legend.x, 0);
    EXPECT_EQ(legend.y, 0);
    EXPECT_EQ(legend.imageFlags, 0x5u);
    EXPECT_EQ(legend.children, nullptr);
    EXPECT_EQ(failureEntries(legend.failureList), kBase);
    EXPECT_EQ(legend.gaugeHeader, &gauge.header());
}

TEST_F(CduRecords, EveryLineCarriesItsRowOfTheLineTable)
{
    std::vector<ElementHeader*> list = children();
    // Stops the test unless there is one child per row plus the legend; otherwise list[i + 1]
    // could run past the end of the vector.
    ASSERT_EQ(list.size(), 1 + std::size(kLines));
    for (size_t i = 0; i < std::size(kLines); ++i) {
        const LineRow& row = kLines[i];
        SCOPED_TRACE(row.name);
        // The kind is settled before the cast below, because the fields after the header belong to
        // a StringElement. A wrong kind ends the whole test, not just this row.
        ASSERT_EQ(list[i + 1]->kind, KindString);
        const auto& line = *reinterpret_cast<const StringElement*>(list[i + 1]);
        EXPECT_EQ(line.header.bitmapId, -1);
        EXPECT_EQ(line.header.x, row.x);
        EXPECT_EQ(line.header.y, row.y);
        EXPECT_EQ(line.header.imageFlags, 0x6u);
        EXPECT_EQ(line.header.instrumentFlags, 0u);
        EXPECT_EQ(line.header.children, nullptr);
        EXPECT_EQ(line.header.gaugeHeader, &gauge.header());
        for (size_t s = 0; s < 3; ++s) {
            EXPECT_EQ(line.sources[s].token, row.tokens[s]) << "source " << s;
        }
        EXPECT_NE(line.callback, nullptr);
        EXPECT_EQ(line.text, nullptr);
        EXPECT_EQ(line.boxWidth, row.width);
        EXPECT_EQ(line.boxHeight, 18);
        EXPECT_EQ(line.textColour, 0x0000FF00u);
        EXPECT_EQ(line.backColour, 0x00080808u);
        EXPECT_EQ(line.highlightColour, row.highlightColour);
        // Compares the whole array, not just the string up to its first zero. The name takes 11
        // characters and the other 21 bytes must be zero, so the field has to be exactly 32 bytes
        // long.
        EXPECT_EQ(std::string(line.fontFace, sizeof line.fontFace),
                  std::string("Courier New") + std::string(32 - 11, '\0'));
        EXPECT_EQ(line.fontWeight, 400u);
        EXPECT_EQ(line.charset, 1u);
        EXPECT_EQ(line.drawFlags, row.drawFlags);
        EXPECT_EQ(line.maxLength, row.maxLength);
        EXPECT_EQ(line.highlightFirst, 0);
        EXPECT_EQ(line.highlightLast, 0);
        EXPECT_EQ(failureEntries(line.header.failureList), *row.failures);
        EXPECT_EQ(selectionEntries(line.selectionList), *row.selections);
        // An empty vector alone cannot tell a null list from one that holds just its terminator; a
        // line without selections must have the null.
        if (row.selections->empty()) {
            EXPECT_EQ(line.selectionList, nullptr);
        }
    }
}

// ---- Mouse areas -------------------------------------------------------------------

struct AreaRow {
    int32_t x, y, width, height;
    // Doubles as the sort of area: 5 marks a push area and 1 or 2 a stepping one, and the expected
    // mouseFlags are picked from it.
    int32_t cursor;
};

// clang-format off
const AreaRow kAreas[] = {
    //   x    y   w   h  cursor
    {    5,  10, 23, 15, 5},   //  1 NAV1 left line key
    {   70,  10, 15, 18, 2},   //  2
    {   85,  10, 15, 18, 1},   //  3
    {  100,  10, 15, 18, 2},   //  4
    {  115,  10, 15, 18, 1},   //  5
    {  205,  10, 23, 15, 5},   //  6 NAV1 right line key
    {  138,  10, 15, 18, 2},   //  7
    {  153,  10, 15, 18, 1},   //  8
    {  168,  10, 15, 18, 2},   //  9
    {  183,  10, 15, 18, 1},   // 10
    {    5,  35, 23, 15, 5},   // 11 NAV2 left line key
    {   70,  35, 15, 18, 2},   // 12
    {   85,  35, 15, 18, 1},   // 13
    {  100,  35, 15, 18, 2},   // 14
    {  115,  35, 15, 18, 1},   // 15
    {  205,  35, 23, 15, 5},   // 16 NAV2 right line key
    {  138,  35, 15, 18, 2},   // 17
    {  153,  35, 15, 18, 1},   // 18
    {  168,  35, 15, 18, 2},   // 19
    {  183,  35, 15, 18, 1},   // 20
    {    5,  60, 23, 15, 5},   // 21 ADF left line key
    {   80,  60, 10, 18, 1},   // 22
    {   90,  60, 10, 18, 1},   // 23
    {  100,  60, 10, 18, 1},   // 24
    {  205,  60, 23, 15, 5},   // 25 ADF right line key
    {  148,  60, 10, 18, 1},   // 26
    {  158,  60, 10, 18, 1},   // 27
    {  168,  60, 10, 18, 1},   // 28
    {    5,  85, 23, 15, 5},   // 29 COM left line key
    {   70,  85, 15, 18, 2},   // 30
    {   85,  85, 15, 18, 1},   // 31
    {  100,  85, 15, 18, 2},   // 32
    {  115,  85, 15, 18, 1},   // 33
    {  205,  85, 23, 15, 5},   // 34 COM right line key
    {  138,  85, 15, 18, 2},   // 35
    {  153,  85, 15, 18, 1},   // 36
    {  168,  85, 15, 18, 2},   // 37
    {  183,  85, 15, 18, 1},   // 38
    {    5, 110, 23, 15, 5},   // 39 XPDR left line key
    {   70, 110, 10, 18, 1},   // 40
    {   80, 110, 10, 18, 1},   // 41
    {   90, 110, 10, 18, 1},   // 42
    {  100, 110, 10, 18, 1},   // 43
    {    5, 135, 23, 15, 5},   // 44 clock left line key
    {   30, 135, 10, 18, 2},   // 45
    {   40, 135, 10, 18, 1},   // 46
    {   60, 135, 10, 18, 2},   // 47
    {   70, 135, 10, 18, 1},   // 48
    {   90, 135, 20, 18, 5},   // 49 clock seconds key
    {  205, 135, 23, 15, 5},   // 50 chronometer right line key
    {  138, 134, 50, 18, 5},   // 51 chronometer text
    {  205, 110, 23, 15, 5},   // 52 simulation-rate right line key
    {  138, 110, 20, 18, 2},   // 53
    {  158, 110, 20, 18, 1},   // 54
    {  137, 157, 23, 15, 1},   // 55 plus key
    {  169, 157, 23, 15, 2},   // 56 minus key
    {  105, 157, 23, 15, 5},   // 57 transfer key
    {   41, 157, 23, 15, 5},   // 58 clear key
    {   73, 157, 23, 15, 5},   // 59 next key
};
// clang-format on
static_assert(std::size(kAreas) == AreaCount);

// Adds the installed gauge's mouse-area list to the loaded records. The parent sits at index 0, so
// an index and a record number differ by one, and the two accessors below keep these countings
// apart.
class CduMouseAreas : public CduRecords {
protected:
    void SetUp() override
    {
        CduRecords::SetUp();
        gauge.install();
        list = gauge.mouseAreas();
        ASSERT_NE(list, nullptr);
    }
    const MouseArea& child(size_t number) { return list[number]; }  // child n is record n + 1
    // Counts the parent as record 1, which is how the Area names are used below: child(50) and
    // record(51) are the same entry, the chronometer's right line key.
    const MouseArea& record(size_t number) { return list[number - 1]; }

    MouseArea* list = nullptr;
};

TEST_F(CduMouseAreas, OneWholeGaugeParentHoldsTheChildrenThenTheListEnds)
{
    const MouseArea& parent = list[0];
    EXPECT_EQ(parent.kind, AreaParent);
    EXPECT_EQ(parent.x, 0);
    EXPECT_EQ(parent.y, 0);
    EXPECT_EQ(parent.width, 0);
    EXPECT_EQ(parent.height, 0);
    EXPECT_EQ(parent.tooltip, 0u);
    // The children take indexes 1 to AreaCount. With the 59 rows above, the end of the parent is
    // then at index 60 and the end of the list at 61.
    for (size_t i = 1; i <= AreaCount; ++i) {
        EXPECT_EQ(list[i].kind, AreaChild) << "area " << i;
    }
    for (size_t i : {size_t{0}, size_t{AreaCount + 1}, size_t{AreaCount + 2}}) {
        const MouseArea& area = list[i];
        EXPECT_EQ(area.cursor, -1) << "record " << i + 1;
        EXPECT_EQ(area.mouseFlags, 0u) << "record " << i + 1;
        EXPECT_EQ(area.keyEvent, 0u) << "record " << i + 1;
        EXPECT_EQ(area.handler, nullptr) << "record " << i + 1;
        EXPECT_EQ(area.reserved, 0u) << "record " << i + 1;
    }
    const MouseArea ends[] = {list[AreaCount + 1], list[AreaCount + 2]};
    EXPECT_EQ(ends[0].kind, AreaEndOfParent);
    EXPECT_EQ(ends[1].kind, AreaEndOfList);
    for (const MouseArea& end : ends) {
        // The bitwise OR is zero only when all four numbers are zero, so one check covers the
        // rectangle.
        EXPECT_EQ(end.x | end.y | end.width | end.height, 0) << "kind " << end.kind;
        EXPECT_EQ(end.tooltip, 0u) << "kind " << end.kind;
    }
}

TEST_F(CduMouseAreas, EveryChildCarriesItsRowOfTheAreaTableAndAHandler)
{
    for (size_t n = 1; n <= AreaCount; ++n) {
        const AreaRow& row = kAreas[n - 1];
        const MouseArea& area = child(n);
        SCOPED_TRACE("area " + std::to_string(n));
        EXPECT_EQ(area.x, row.x);
        EXPECT_EQ(area.y, row.y);
        EXPECT_EQ(area.width, row.width);
        EXPECT_EQ(area.height, row.height);
        EXPECT_EQ(area.cursor, row.cursor);
        // Push areas click once; stepping areas repeat while held.
        EXPECT_EQ(area.mouseFlags, row.cursor == 5 ? 0x20000000u : 0x20200000u);
        EXPECT_EQ(area.tooltip, 0u);
        EXPECT_EQ(area.keyEvent, 0u);
        EXPECT_NE(area.handler, nullptr);
        EXPECT_EQ(area.reserved, 0u);
    }
}

TEST_F(CduMouseAreas, OnlyTheTwoChronometerResetAreasShareAHandler)
{
    // A set drops repeats, so 59 areas with one shared handler leave 58 entries. The count shows
    // that there is one repeat, and the check after it shows which two areas it belongs to.
    std::set<MouseHandler> handlers;
    for (size_t n = 1; n <= AreaCount; ++n) {
        handlers.insert(child(n).handler);
    }
    EXPECT_EQ(handlers.size(), size_t{AreaCount} - 1);
    EXPECT_EQ(record(ChronometerKey).handler, record(ChronometerText).handler);
}

TEST_F(CduMouseAreas, NoTwoChildrenOverlapAndAllLieInsideThePanel)
{
    for (size_t a = 1; a <= AreaCount; ++a) {
        const MouseArea& first = child(a);
        // The limits come from the table's outermost areas: the right line keys end at 205 + 23 -
        // 1 = 227, and the bottom keys at 157 + 15 - 1 = 171.
        EXPECT_GE(first.x, 5) << "area " << a;
        EXPECT_GE(first.y, 10) << "area " << a;
        EXPECT_LE(first.x + first.width - 1, 227) << "area " << a;
        EXPECT_LE(first.y + first.height - 1, 171) << "area " << a;
        for (size_t b = a + 1; b <= AreaCount; ++b) {
            const MouseArea& second = child(b);
            // Areas may touch, since the far edge is exclusive. Area 2 stops before 70 + 15 = 85,
            // where area 3 starts, so 85 <= 85 counts as apart. Being clear in one direction is
            // enough.
            bool apart = first.x + first.width <= second.x || second.x + second.width <= first.x ||
                         first.y + first.height <= second.y || second.y + second.height <= first.y;
            EXPECT_TRUE(apart) << "areas " << a << " and " << b << " overlap";
        }
    }
}

TEST_F(CduMouseAreas, AClickAtEachAreasCornersReachesThatArea)
{
    for (size_t n = 1; n <= AreaCount; ++n) {
        const MouseArea& area = child(n);
        // findArea answers with the record number, and the parent is record 1, so child n is
        // expected as n + 1.
        int expected = static_cast<int>(n) + 1;
        EXPECT_EQ(gauge.findArea(area.x, area.y), expected) << "area " << n;
        // The opposite corner is the last point inside. For area 2 that is (84, 27); one step to
        // the right belongs to area 3, so an edge that is off by one shows up here.
        EXPECT_EQ(gauge.findArea(area.x + area.width - 1, area.y + area.height - 1), expected)
            << "area " << n;
    }
}

}  // namespace
}  // namespace cdu_test
