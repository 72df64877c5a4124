// The "NDPassData" block from the other side: bytes no display should write
// stay within the texts and fields, a range off the knob's steps is kept and
// stepped as it stands, and a change leaves a field's prefix as it was.
#include "nd_link_fixture.h"

#include <algorithm>

namespace {

using namespace mcp_test;

struct HostileCase {
    const char* name;
    uint32_t field;
    std::string bytes;
    uint32_t shownState;     // of the knob, or of the WXR lamp for items
    size_t control;          // clicked next
    std::string afterClick;  // the field after that click
};

const std::string kNoPrefix(6, '\0');

const HostileCase kHostile[] = {
    // clang-format off
    // name                        field          ten bytes                shown  control            field after the click
    {"mode above PLN",             FieldMapMode, tenBytes("MapMode=7"),   2,     AreaMapModeMap,    tenBytes("MapMode=1")},
    {"negative mode, no NUL",      FieldMapMode, "MapMode=-1",            0,     AreaMapModeMap,    tenBytes("MapMode=1")},
    {"mode with no digit",         FieldMapMode, std::string(10, '\xFF'), 0,     AreaMapModeMap,    std::string(8, '\xFF') + "1" + '\0'},
    {"mode, huge",                 FieldMapMode, "MapMode=99",            2,     AreaMapModeMap,    tenBytes("MapMode=1")},
    {"range between steps",        FieldRange,   tenBytes("Range=050"),   2,     AreaRangeIncrease, tenBytes("Range=100")},
    {"range just past a midpoint", FieldRange,   tenBytes("Range=057"),   3,     AreaRangeIncrease, tenBytes("Range=114")},
    {"range zero",                 FieldRange,   tenBytes("Range=000"),   0,     AreaRangeIncrease, tenBytes("Range=010")},
    {"range negative",             FieldRange,   tenBytes("Range=-80"),   0,     AreaRangeIncrease, tenBytes("Range=010")},
    {"range too large, no NUL",    FieldRange,   "Range=9999",            6,     AreaRangeDecrease, tenBytes("Range=640")},
    {"range no digit",             FieldRange,   std::string(10, '\0'),   0,     AreaRangeIncrease, kNoPrefix + "010" + '\0'},
    {"items all eight bits",       FieldItems,    tenBytes("Item=0xFF"),   kLit,  AreaWxr,           tenBytes("Item=0xFE")},
    {"items beyond two digits",    FieldItems,    "Item=0x1FF",            kLit,  AreaWxr,           tenBytes("Item=0xFE")},
    {"items negative",             FieldItems,    tenBytes("Item=-0x1"),   kLit,  AreaWxr,           tenBytes("Item=-0FE")},
    {"items sign after 0x",        FieldItems,    tenBytes("Item=0x-1"),   kDark, AreaWxr,           tenBytes("Item=0x01")},
    {"items no digit",             FieldItems,    tenBytes("Item=zzzz"),   kDark, AreaWxr,           tenBytes("Item=zz1F")},
    {"items lower case",           FieldItems,    tenBytes("Item=0x1f"),   kLit,  AreaWxr,           tenBytes("Item=0x1E")},
    // clang-format on
};

TEST_F(McpNdLink, HostileBytesStayWithinTheTextsAndTheFields)
{
    install();
    OtherSide display;
    for (size_t i = 0; i < std::size(kHostile); ++i) {
        const HostileCase& row = kHostile[i];
        SCOPED_TRACE(testing::Message() << "row " << i << " " << row.name);
        // Start from the panel's own settings, with markers around the fields.
        display.fill('\x5A');
        display.write(FieldMapMode, tenBytes("MapMode=0"));
        display.write(FieldItems, tenBytes("Item=0x1E"));
        display.write(FieldRange, tenBytes("Range=320"));
        gauge.update();

        display.write(row.field, row.bytes);
        gauge.update();
        gauge.update();
        size_t shown = row.field == FieldMapMode ? MapModeKnob
                       : row.field == FieldItems ? WxrLamp
                                                 : RangeKnob;
        EXPECT_EQ(gauge.iconState(shown), row.shownState);

        click(row.control);
        EXPECT_EQ(display.field(row.field), row.afterClick);
        EXPECT_EQ(display.bytes(0, 10), std::string(10, '\x5A'));
        EXPECT_EQ(display.bytes(40, 20), std::string(20, '\x5A'));
        ASSERT_TRUE(gauge.faults.empty()) << gauge.faults.front();
    }
}

// A range the display writes off the seven steps is doubled and halved as it
// stands. Two mends: a range whose text would not fit the ten-byte field is
// never set (an increase to one does nothing, a decrease to one gives 640),
// and a range of 0 or below, which doubling could never leave, increases to 10.
struct OffStepCase {
    const char* written;
    size_t control;
    const char* afterClick;  // "" when the click leaves the field as written
    uint32_t knob;           // after the click and two updates
};

const OffStepCase kOffStep[] = {
    // clang-format off
    // written       control            field after  knob
    {"Range=012",    AreaRangeIncrease, "Range=024", 1},
    {"Range=012",    AreaRangeDecrease, "Range=006", 0},
    {"Range=011",    AreaRangeDecrease, "Range=005", 0},
    {"Range=005",    AreaRangeDecrease, "",          0},
    {"Range=1000",   AreaRangeDecrease, "Range=500", 6},
    {"Range=1000",   AreaRangeIncrease, "",          6},
    {"Range=639",    AreaRangeDecrease, "Range=319", 5},
    {"Range=639",    AreaRangeIncrease, "",          6},   // 1278 would not fit: nothing
    {"Range=499",    AreaRangeIncrease, "Range=998", 6},
    {"Range=2000",   AreaRangeDecrease, "Range=640", 6},   // 1000 would not fit: the top
    {"Range=000",    AreaRangeIncrease, "Range=010", 0},   // 0 would double to 0
    {"Range=000",    AreaRangeDecrease, "",          0},
    {"Range=-999",   AreaRangeIncrease, "Range=010", 0},
    {"Range=-999",   AreaRangeDecrease, "",          0},
    // clang-format on
};

TEST_F(McpNdLink, AnOffStepRangeIsKeptAndDoubledAndHalvedAsItStands)
{
    install();
    OtherSide display;
    for (const OffStepCase& row : kOffStep) {
        SCOPED_TRACE(testing::Message()
                     << row.written << (row.control == AreaRangeIncrease ? " up" : " down"));
        std::string written = tenBytes(row.written);
        display.write(FieldRange, written);
        gauge.update();
        click(row.control);
        std::string expected = *row.afterClick != '\0' ? tenBytes(row.afterClick) : written;
        EXPECT_EQ(display.field(FieldRange), expected);
        gauge.update();
        gauge.update();
        EXPECT_EQ(gauge.iconState(RangeKnob), row.knob);
        ASSERT_TRUE(gauge.faults.empty()) << gauge.faults.front();
    }
}

// An off-step range is the panel's setting as read, so an install after a
// kill publishes it as it came; a map mode and items the panel had to bring
// within what it shows go out as it shows them.
TEST_F(McpNdLink, AnOffStepRangeIsWhatTheNextInstallPublishes)
{
    install();
    OtherSide display;
    display.write(FieldMapMode, tenBytes("MapMode=9"));
    display.write(FieldItems, "Item=0x1FF");
    display.write(FieldRange, tenBytes("Range=050"));
    gauge.update();
    EXPECT_EQ(display.field(FieldMapMode), tenBytes("MapMode=9")) << "update writes nothing";
    EXPECT_EQ(display.field(FieldItems), "Item=0x1FF") << "update writes nothing";
    kill();
    install();
    EXPECT_EQ(display.field(FieldMapMode), tenBytes("MapMode=2"));
    EXPECT_EQ(display.field(FieldItems), tenBytes("Item=0xFF"));
    EXPECT_EQ(display.field(FieldRange), tenBytes("Range=050"));
}

// A change rewrites the value only, from the character after the prefix to
// the NUL: a prefix the display wrote its own way, or cleared, goes back as
// the field held it.
TEST_F(McpNdLink, AChangeRewritesTheValueAndLeavesThePrefixAsTheFieldHeldIt)
{
    install();
    OtherSide display;
    display.write(FieldRange, tenBytes("XXXXXX080"));
    display.write(FieldItems, std::string(10, '\0'));
    display.write(FieldMapMode, tenBytes("mapmode:2"));
    gauge.update();
    gauge.update();
    EXPECT_EQ(gauge.iconState(RangeKnob), 3u);
    EXPECT_EQ(gauge.iconState(MapModeKnob), 2u);
    click(AreaRangeIncrease);
    click(AreaWxr);
    click(AreaMapModeVor);
    EXPECT_EQ(display.field(FieldRange), tenBytes("XXXXXX160"));
    EXPECT_EQ(display.field(FieldItems), std::string(7, '\0') + "1F" + '\0');
    EXPECT_EQ(display.field(FieldMapMode), tenBytes("mapmode:0"));
}

}  // namespace
