// The speed window's IAS / Mach mode with the controls that switch it and the
// knob that follows it, and the CMD and DISENGAGE controls.
#include "mcp_fixture.h"

namespace {

using namespace mcp_test;
using Events = std::vector<host::KeyEventSent>;

// The knob must send the first pair while the window shows airspeed and the second while it shows
// Mach; the last two ids come from the mode buttons.
constexpr uint32_t kAirspeedUp = 0x10168;
constexpr uint32_t kAirspeedDown = 0x10169;
constexpr uint32_t kMachUp = 0x1017C;
constexpr uint32_t kMachDown = 0x1017D;
constexpr uint32_t kSpdMode = 0x10163;
constexpr uint32_t kMchMode = 0x1017B;

// Gives both modes a value whose text differs, so the window's text alone tells which mode is on.
class McpSpeedControls : public InstalledPanel {
protected:
    void SetUp() override
    {
        InstalledPanel::SetUp();
        gauge.variables().setFloat(116, 250.0);
        // Mach is multiplied by 101 and cut, not rounded: 0.78 gives 78.78, shown as .78.
        gauge.variables().setFloat(118, 0.78);
    }

    std::string speedWindowNow()
    {
        gauge.update();
        return gauge.text(SpeedWindow);
    }

    // The events the knob sends for one click of each half.
    Events knobEvents()
    {
        // Drops what earlier clicks sent, so the result holds the two knob clicks alone. A test
        // that checks a button's own event must take it before calling this.
        takeKeyEvents();
        click(AreaSpeedIncrease);
        click(AreaSpeedDecrease);
        return takeKeyEvents();
    }
};

TEST_F(McpSpeedControls, AtLoadTheWindowShowsAirspeedAndTheKnobStepsIt)
{
    EXPECT_EQ(speedWindowNow(), "250");
    EXPECT_EQ(knobEvents(), (Events{{kAirspeedUp, 0}, {kAirspeedDown, 0}}));
}

TEST_F(McpSpeedControls, MchShowsMachAndSpdBringsAirspeedBack)
{
    click(AreaMch);
    EXPECT_EQ(takeKeyEvents(), (Events{{kMchMode, 0}}));
    EXPECT_EQ(speedWindowNow(), ".78");
    EXPECT_EQ(knobEvents(), (Events{{kMachUp, 0}, {kMachDown, 0}}));

    click(AreaSpd);
    EXPECT_EQ(takeKeyEvents(), (Events{{kSpdMode, 0}}));
    EXPECT_EQ(speedWindowNow(), "250");
    EXPECT_EQ(knobEvents(), (Events{{kAirspeedUp, 0}, {kAirspeedDown, 0}}));
}

// A host that refreshes the panel as it takes the event already finds the
// window in the new mode.
TEST_F(McpSpeedControls, TheButtonsSetTheModeBeforeTheySendTheirEvent)
{
    std::vector<std::string> windowAtEvent;
    // Refreshes and reads the window from inside the click. If a button sent its event first, the
    // list would start with 250, the old mode's text.
    gauge.onKeyEvent = [&](KeyEventId, uint32_t) { windowAtEvent.push_back(speedWindowNow()); };
    click(AreaMch);
    click(AreaSpd);
    EXPECT_EQ(windowAtEvent, (std::vector<std::string>{".78", "250"}));
}

TEST_F(McpSpeedControls, TheChangeoverFlipsTheWindowWithoutSendingAnything)
{
    click(AreaChangeover);
    EXPECT_EQ(speedWindowNow(), ".78");
    EXPECT_EQ(knobEvents(), (Events{{kMachUp, 0}, {kMachDown, 0}}));
    click(AreaChangeover);
    EXPECT_EQ(speedWindowNow(), "250");
    EXPECT_EQ(knobEvents(), (Events{{kAirspeedUp, 0}, {kAirspeedDown, 0}}));

    // The knob checks above discard whatever the changeover clicks sent, so two more clicks with
    // nothing in between are needed to show that they send nothing.
    click(AreaChangeover);
    click(AreaChangeover);
    EXPECT_TRUE(takeKeyEvents().empty());
}

TEST_F(McpSpeedControls, TheModeOutlivesAKillAndInstall)
{
    click(AreaMch);
    kill();
    install();
    EXPECT_EQ(speedWindowNow(), ".78");
}

TEST_F(McpSpeedControls, CmdEngagesTheAutopilot)
{
    click(AreaCmd);
    EXPECT_EQ(takeKeyEvents(), (Events{{0x1002C, 0}}));
}

TEST_F(McpSpeedControls, DisengageAlwaysSendsItsThreeEventsInOrder)
{
    const Events disengage = {{0x10244, 0}, {0x100FF, 0}, {0x10216, 0}};
    // The same three events are expected with the variables at 0 and at 1.
    for (double lampsOn : {0.0, 1.0}) {
        for (uint32_t token : {103u, 114u, 119u}) {
            gauge.variables().setFloat(token, lampsOn);
        }
        gauge.update();
        // The second click shows that the first leaves nothing behind that changes what is sent.
        for (int repeat = 0; repeat < 2; ++repeat) {
            click(AreaDisengage);
            EXPECT_EQ(takeKeyEvents(), disengage) << "lamps " << lampsOn << " click " << repeat;
        }
    }
}

}  // namespace
