// The mode lamps: on and off by their own variables, and the interlocks that
// show the lateral and approach modes armed while another mode holds.
#include "mcp_fixture.h"

#include <limits>

namespace {

using namespace mcp_test;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Lamp {
    const char* name;
    size_t element;
    uint32_t token;
};

// Every lamp whose state, with no other mode on, follows its variable alone.
const Lamp kLamps[] = {
    {"CMD", CmdLamp, 103},          {"A/T ARM", AutothrottleArm, 123},
    {"HDG HOLD", HdgHoldLamp, 106}, {"ALT HOLD", AltHoldLamp, 108},
    {"SPD", SpdLamp, 115},          {"MCH", MchLamp, 117},
    {"V/S", VsLamp, 119},           {"APP", AppLamp, 111},
    {"NAV", NavLamp, 105},          {"BC", BcLamp, 113},
    {"TOGA", TogaLamp, 124},        {"Y/D", YdLamp, 114},
    {"LVL", LvlLamp, 104},          {"ATT", AttLamp, 110},
    {"LOC", LocLamp, 112},
};

constexpr uint32_t HDG_HOLD = 106;
constexpr uint32_t ALT_HOLD = 108;
constexpr uint32_t LVL = 104;
constexpr uint32_t ATT = 110;
constexpr uint32_t NAV = 105;
constexpr uint32_t BC = 113;
constexpr uint32_t LOC = 112;
constexpr uint32_t APP = 111;

class McpLamps : public InstalledPanel {
protected:
    void set(uint32_t token, double value) { gauge.variables().setFloat(token, value); }

    // The states of NAV, BC and LOC after one more pass.
    std::array<uint32_t, 3> lateralAfterPass()
    {
        gauge.update();
        return {gauge.iconState(NavLamp), gauge.iconState(BcLamp), gauge.iconState(LocLamp)};
    }
};

using Lateral = std::array<uint32_t, 3>;

TEST_F(McpLamps, EachLampIsLitWhileItsVariableIsOnAndDarkWhileOff)
{
    // Any bit set but the sign is on; +0.0 and -0.0 are both off.
    const std::pair<double, uint32_t> values[] = {
        {1.0, kActive},
        {0.0, kOff},
        {-0.0, kOff},
        {-1.0, kActive},
        {std::numeric_limits<double>::denorm_min(), kActive},
        {kNaN, kActive},
    };
    for (const Lamp& lamp : kLamps) {
        for (auto [value, state] : values) {
            set(lamp.token, value);
            gauge.update();
            EXPECT_EQ(gauge.iconState(lamp.element), state) << lamp.name << " at " << value;
        }
        set(lamp.token, 0.0);
    }
    gauge.update();
}

TEST_F(McpLamps, TheAutothrottleLeverStandsUpWhenArmedAndDownWhenOff)
{
    set(123, 1.0);
    gauge.update();
    EXPECT_EQ(gauge.iconState(AutothrottleArm), 0u);
    set(123, 0.0);
    gauge.update();
    EXPECT_EQ(gauge.iconState(AutothrottleArm), 1u);
}

TEST_F(McpLamps, HeadingHoldArmsTheLateralModesInTheSamePass)
{
    set(NAV, 1.0);
    set(BC, 1.0);
    set(LOC, 1.0);
    EXPECT_EQ(lateralAfterPass(), (Lateral{kActive, kActive, kActive}));
    set(HDG_HOLD, 1.0);
    EXPECT_EQ(lateralAfterPass(), (Lateral{kArmed, kArmed, kArmed}));
    set(HDG_HOLD, 0.0);
    EXPECT_EQ(lateralAfterPass(), (Lateral{kActive, kActive, kActive}));
}

// LVL and ATT are evaluated after NAV and BC and before LOC: LOC follows them
// in the same pass, NAV and BC one pass late, both ways.
TEST_F(McpLamps, LevelAndAttitudeReachLocAtOnceAndNavAndBcOnePassLate)
{
    for (uint32_t holding : {LVL, ATT}) {
        SCOPED_TRACE(holding == LVL ? "LVL" : "ATT");
        set(NAV, 1.0);
        set(BC, 1.0);
        set(LOC, 1.0);
        EXPECT_EQ(lateralAfterPass(), (Lateral{kActive, kActive, kActive}));
        set(holding, 1.0);
        EXPECT_EQ(lateralAfterPass(), (Lateral{kActive, kActive, kArmed}));
        EXPECT_EQ(lateralAfterPass(), (Lateral{kArmed, kArmed, kArmed}));
        set(holding, 0.0);
        EXPECT_EQ(lateralAfterPass(), (Lateral{kArmed, kArmed, kActive}));
        EXPECT_EQ(lateralAfterPass(), (Lateral{kActive, kActive, kActive}));
    }
}

TEST_F(McpLamps, ALateralModeThatIsOffStaysDarkWhateverHolds)
{
    set(HDG_HOLD, 1.0);
    set(LVL, 1.0);
    set(ATT, 1.0);
    lateralAfterPass();
    EXPECT_EQ(lateralAfterPass(), (Lateral{kOff, kOff, kOff}));
}

TEST_F(McpLamps, ApproachIsArmedWhileAltitudeHoldIsOnInTheSamePass)
{
    set(APP, 1.0);
    gauge.update();
    EXPECT_EQ(gauge.iconState(AppLamp), kActive);
    set(ALT_HOLD, 1.0);
    gauge.update();
    EXPECT_EQ(gauge.iconState(AppLamp), kArmed);
    set(ALT_HOLD, -0.0);  // negative zero is off, for the interlock too
    gauge.update();
    EXPECT_EQ(gauge.iconState(AppLamp), kActive);
}

TEST_F(McpLamps, NegativeZeroHoldsNothing)
{
    set(NAV, 1.0);
    set(LOC, 1.0);
    for (uint32_t holding : {HDG_HOLD, LVL, ATT}) {
        set(holding, -0.0);
    }
    lateralAfterPass();
    EXPECT_EQ(lateralAfterPass(), (Lateral{kActive, kOff, kActive}));
}

// The flags are module state: a gauge killed and installed again while the
// module stays loaded finds them as the last pass left them.
TEST_F(McpLamps, InterlocksOutliveAKillAndInstall)
{
    set(LVL, 1.0);
    gauge.update();
    kill();
    install();
    set(LVL, 0.0);
    set(NAV, 1.0);
    gauge.update();
    EXPECT_EQ(gauge.iconState(NavLamp), kArmed) << "NAV reads LVL as the last pass left it";
    gauge.update();
    EXPECT_EQ(gauge.iconState(NavLamp), kActive);
}

}  // namespace
