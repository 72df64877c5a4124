// The "NDPassData" block: what install writes, what the panel takes back at
// each update and what the crew set comes back unchanged.
#include "nd_link_fixture.h"

namespace {

using namespace mcp_test;

TEST_F(McpNdLink, InstallWritesTheThreeFieldsAndNothingElse)
{
    OtherSide display;  // the display came first and filled its block
    ASSERT_TRUE(display.open());
    display.fill('\xAA');
    install();
    EXPECT_EQ(display.bytes(0, 10), std::string(10, '\xAA'));
    EXPECT_EQ(display.field(FieldMapMode), tenBytes("MapMode=0"));
    EXPECT_EQ(display.field(FieldItems), tenBytes("Item=0x1E"));
    EXPECT_EQ(display.field(FieldRange), tenBytes("Range=320"));
    EXPECT_EQ(display.bytes(40, 20), std::string(20, '\xAA'));
}

TEST_F(McpNdLink, OnAFreshMachineTheBlockHoldsOnlyTheThreeFields)
{
    install();
    OtherSide display;
    ASSERT_TRUE(display.open());
    std::string expected(kNdLinkBlockSize, '\0');
    expected.replace(10, 10, tenBytes("MapMode=0"));
    expected.replace(20, 10, tenBytes("Item=0x1E"));
    expected.replace(30, 10, tenBytes("Range=320"));
    EXPECT_EQ(display.bytes(0, kNdLinkBlockSize), expected);
    // What the host, the fuzz targets and the workbench take for a fresh panel's block.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&kMcpLoadBlock), kNdLinkBlockSize),
              expected);
}

TEST_F(McpNdLink, WhatTheOtherSideWritesIsTakenAtTheNextUpdate)
{
    install();
    OtherSide display;
    display.write(FieldRange, tenBytes("Range=080"));
    gauge.update();
    click(AreaRangeIncrease);  // from the range the update took
    EXPECT_EQ(display.field(FieldRange), tenBytes("Range=160"));

    display.write(FieldRange, tenBytes("Range=080"));
    display.write(FieldItems, tenBytes("Item=0x03"));
    display.write(FieldMapMode, tenBytes("MapMode=1"));
    EXPECT_EQ(shownAfterUpdates(), (Shown{1, {kLit, kLit, kDark, kDark, kDark}, 3}));
    click(AreaNdb);
    EXPECT_EQ(display.field(FieldItems), tenBytes("Item=0x0B"));
    EXPECT_EQ(shownAfterUpdates(), (Shown{1, {kLit, kLit, kDark, kLit, kDark}, 3}));
}

TEST_F(McpNdLink, WhatTheCrewSetComesBackUnchangedFromTheBlock)
{
    install();
    click(AreaMapModePln);
    click(AreaWxr);
    click(AreaRangeDecrease);
    Shown set = shownAfterUpdates();
    EXPECT_EQ(set, (Shown{2, {kLit, kLit, kLit, kLit, kLit}, 4}));
    EXPECT_EQ(shownAfterUpdates(), set);
}

// Bytes from another program, and what the panel makes of them: a map mode
// it cannot show becomes the nearest one, items keep what two hex digits
// carry, a field with no digit leaves the items as they were, and a range is
// kept as read (the knob shows the nearest step). A change rewrites only the
// value after the prefix, so the prefix goes back as the field held it. Every
// field is ten bytes, possibly without a NUL.

}  // namespace
