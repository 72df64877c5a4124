// The EFIS controls: map mode selector, map-item buttons and range selector,
// with their knobs and lamps and the field each writes into the block.
#include "mcp_fixture.h"

#include <optional>

namespace {

using namespace mcp_test;

constexpr uint32_t kLit = 0;
constexpr uint32_t kDark = 1;

class McpEfis : public InstalledPanel {
protected:
    void SetUp() override
    {
        InstalledPanel::SetUp();
        ASSERT_TRUE(block.emplace().open());
    }

    uint32_t stateNow(size_t element)
    {
        gauge.update();
        return gauge.iconState(element);
    }

    OtherSide& display() { return *block; }

    // Opened once the panel has made the block: SetUp starts with none.
    std::optional<OtherSide> block;
};

TEST_F(McpEfis, AtLoadTheKnobsShowVorAnd320AndEveryItemButWeatherIsLit)
{
    gauge.update();
    EXPECT_EQ(gauge.iconState(MapModeKnob), 0u);
    EXPECT_EQ(gauge.iconState(RangeKnob), 5u);
    EXPECT_EQ(gauge.iconState(WxrLamp), kDark);
    for (size_t lamp : {WptLamp, VorLamp, NdbLamp, ArptLamp}) {
        EXPECT_EQ(gauge.iconState(lamp), kLit) << "element " << lamp;
    }
}

struct ItemButton {
    const char* name;
    size_t area;
    size_t lamp;
    const char* afterOneClick;
};

// clang-format off
const ItemButton kItems[] = {
    {"WXR", AreaWxr, WxrLamp, "Item=0x1F"},
    {"WPT", AreaWpt, WptLamp, "Item=0x1C"},
    {"VOR", AreaVor, VorLamp, "Item=0x1A"},
    {"NDB", AreaNdb, NdbLamp, "Item=0x16"},
    {"ARPT", AreaArpt, ArptLamp, "Item=0x0E"},
};
// clang-format on

TEST_F(McpEfis, AnItemButtonTogglesItsLampAndItsBitInTheBlock)
{
    for (const ItemButton& item : kItems) {
        uint32_t before = stateNow(item.lamp);
        click(item.area);
        EXPECT_EQ(display().field(FieldItems), tenBytes(item.afterOneClick)) << item.name;
        EXPECT_EQ(stateNow(item.lamp), 1 - before) << item.name;
        click(item.area);
        EXPECT_EQ(display().field(FieldItems), tenBytes("Item=0x1E")) << item.name;
        EXPECT_EQ(stateNow(item.lamp), before) << item.name;
    }
}

TEST_F(McpEfis, TheMapModeSelectorTurnsTheKnobAndWritesTheMode)
{
    const std::tuple<size_t, uint32_t, const char*> clicks[] = {
        {AreaMapModeMap, 1, "MapMode=1"},
        {AreaMapModePln, 2, "MapMode=2"},
        {AreaMapModeVor, 0, "MapMode=0"},
    };
    for (auto [area, knob, field] : clicks) {
        click(area);
        EXPECT_EQ(display().field(FieldMapMode), tenBytes(field));
        EXPECT_EQ(stateNow(MapModeKnob), knob) << field;
    }
}

// Clicking the mode already shown writes it again, so a click brings a
// display that lost step back in line.
TEST_F(McpEfis, TheModeAlreadyShownIsWrittenAgainWhenClicked)
{
    click(AreaMapModeMap);
    display().write(FieldMapMode, "scribbled!");
    click(AreaMapModeMap);
    EXPECT_EQ(display().field(FieldMapMode), tenBytes("MapMode=1"));
}

TEST_F(McpEfis, TheRangeHalvesDownTo10AndDoublesUpTo640AndNoFurther)
{
    const std::pair<const char*, uint32_t> down[] = {
        {"Range=160", 4}, {"Range=080", 3}, {"Range=040", 2}, {"Range=020", 1}, {"Range=010", 0},
    };
    for (auto [field, knob] : down) {
        click(AreaRangeDecrease);
        EXPECT_EQ(display().field(FieldRange), tenBytes(field));
        EXPECT_EQ(stateNow(RangeKnob), knob) << field;
    }
    // At the end nothing happens at all: not even the field is written again.
    display().write(FieldRange, tenBytes("Range=010"));
    display().write(FieldRange + 9, "!");
    click(AreaRangeDecrease);
    EXPECT_EQ(display().bytes(FieldRange, 10), std::string("Range=010!"));
    display().write(FieldRange, tenBytes("Range=010"));
    EXPECT_EQ(stateNow(RangeKnob), 0u);

    for (int step = 0; step < 6; ++step) {
        click(AreaRangeIncrease);
    }
    EXPECT_EQ(display().field(FieldRange), tenBytes("Range=640"));
    EXPECT_EQ(stateNow(RangeKnob), 6u);
    display().write(FieldRange + 9, "!");
    click(AreaRangeIncrease);
    EXPECT_EQ(display().bytes(FieldRange, 10), std::string("Range=640!"));
}

TEST_F(McpEfis, TheEfisControlsSendNothingToTheSimulator)
{
    for (size_t area = AreaMapModeMap; area <= AreaRangeDecrease; ++area) {
        click(area);
    }
    EXPECT_TRUE(gauge.keyEvents.empty());
}

// The settings are module state: an install that follows a kill publishes
// what the panel had, over whatever the block holds.
TEST_F(McpEfis, AGaugeInstalledAgainPublishesTheSettingsItHad)
{
    click(AreaRangeDecrease);
    click(AreaMapModePln);
    click(AreaWxr);
    kill();
    display().fill('\0');
    install();
    EXPECT_EQ(display().field(FieldMapMode), tenBytes("MapMode=2"));
    EXPECT_EQ(display().field(FieldItems), tenBytes("Item=0x1F"));
    EXPECT_EQ(display().field(FieldRange), tenBytes("Range=160"));
}

}  // namespace
