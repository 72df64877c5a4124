// A fresh mode control panel, loaded from its own copy of the module as the
// host loads it, with the "NDPassData" block as the other side sees it.
#pragma once

#include "host/module/name_table.h"
#include "host/module/panel_host.h"
#include "mcp/mcp_names.h"
#include "testing/block_object.h"
#include "testing/fresh_module.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace mcp_test {

// Elements and mouse records by their number, taken from the panel's name
// table (mcp/mcp_names.h); element 0 is the background.
consteval size_t element(const char* name)
{
    return host::named(kMcpElementNames, name);
}
consteval size_t area(const char* name)
{
    return host::named(kMcpAreaNames, name);
}

// clang-format off
enum Element : size_t {
    LegendOverlay       = element("legend"),
    CmdLamp             = element("cmd-lamp"),
    AutothrottleArm     = element("at-arm-switch"),
    HeadingWindow       = element("hdg-window"),
    AltitudeWindow      = element("alt-window"),
    SpeedWindow         = element("speed-window"),
    VerticalSpeedWindow = element("vs-window"),
    CourseWindow        = element("crs-window"),
    HdgHoldLamp         = element("hdg-hold-lamp"),
    AltHoldLamp         = element("alt-hold-lamp"),
    SpdLamp             = element("spd-lamp"),
    MchLamp             = element("mch-lamp"),
    VsLamp              = element("vs-lamp"),
    AppLamp             = element("app-lamp"),
    NavLamp             = element("nav-lamp"),
    BcLamp              = element("bc-lamp"),
    TogaLamp            = element("toga-lamp"),
    YdLamp              = element("yd-lamp"),
    LvlLamp             = element("lvl-lamp"),
    AttLamp             = element("att-lamp"),
    LocLamp             = element("loc-lamp"),
    MapModeKnob         = element("map-mode-knob"),
    WxrLamp             = element("wxr-lamp"),
    WptLamp             = element("wpt-lamp"),
    VorLamp             = element("vor-lamp"),
    NdbLamp             = element("ndb-lamp"),
    ArptLamp            = element("arpt-lamp"),
    RangeKnob           = element("range-knob"),
};
// clang-format on

// The mouse records with handlers.
// clang-format off
enum Area : size_t {
    AreaSpeedIncrease = area("speed-up"),
    AreaSpeedDecrease = area("speed-down"),
    AreaChangeover    = area("speed-changeover"),
    AreaCmd           = area("cmd"),
    AreaDisengage     = area("disengage"),
    AreaSpd           = area("spd"),
    AreaMch           = area("mch"),
    AreaMapModeMap    = area("map-mode-map"),
    AreaMapModeVor    = area("map-mode-vor"),
    AreaMapModePln    = area("map-mode-pln"),
    AreaWxr           = area("wxr"),
    AreaWpt           = area("wpt"),
    AreaVor           = area("vor"),
    AreaNdb           = area("ndb"),
    AreaArpt          = area("arpt"),
    AreaRangeIncrease = area("range-up"),
    AreaRangeDecrease = area("range-down"),
};
// clang-format on

// Lamp states as the icons show them.
constexpr uint32_t kActive = 0;
constexpr uint32_t kOff = 1;
constexpr uint32_t kArmed = 2;

// The ten bytes of one field, as a string of exactly ten characters.
inline std::string tenBytes(const char* text)
{
    std::string field(kNdLinkFieldLength, '\0');
    std::memcpy(field.data(), text, strnlen(text, kNdLinkFieldLength));
    return field;
}

// The navigation display's side of the block, opened through the same
// platform operations the panel uses.
class OtherSide {
public:
    OtherSide()
    {
        handle_ = createSharedBlock(kNdLinkBlockName, kNdLinkBlockSize);
        if (handle_ != nullptr) {
            view_ = static_cast<char*>(mapSharedBlock(handle_, kNdLinkBlockSize));
        }
    }
    ~OtherSide()
    {
        if (view_ != nullptr) {
            unmapSharedBlock(view_, kNdLinkBlockSize);
        }
        if (handle_ != nullptr) {
            closeSharedBlock(handle_);
        }
    }
    OtherSide(const OtherSide&) = delete;
    OtherSide& operator=(const OtherSide&) = delete;

    bool open() const { return view_ != nullptr; }
    std::string bytes(uint32_t offset, uint32_t length) const
    {
        return std::string(view_ + offset, length);
    }
    std::string field(uint32_t offset) const { return bytes(offset, kNdLinkFieldLength); }
    void write(uint32_t offset, const std::string& bytes)
    {
        std::memcpy(view_ + offset, bytes.data(), bytes.size());
    }
    void fill(char byte) { std::memset(view_, byte, kNdLinkBlockSize); }

private:
    SharedBlockHandle handle_ = nullptr;
    char* view_ = nullptr;
};

class McpPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(useOwnBlockNamespace("mcp_tests"));
        ASSERT_TRUE(gauge.load(freshModuleCopy(ZELTRA_MCP_MODULE))) << gauge.error();
    }

    void TearDown() override
    {
        if (installed_) {
            gauge.kill();
        }
        for (const std::string& fault : gauge.faults) {
            ADD_FAILURE() << "host fault: " << fault;
        }
        removeBlock();  // what a test made by hand under the name
    }

    void install()
    {
        gauge.install();
        installed_ = true;
    }

    void kill()
    {
        gauge.kill();
        installed_ = false;
    }

    void click(size_t area) { ASSERT_TRUE(gauge.clickArea(area)) << "area " << area; }

    std::vector<host::KeyEventSent> takeKeyEvents()
    {
        std::vector<host::KeyEventSent> events = gauge.keyEvents;
        gauge.keyEvents.clear();
        return events;
    }

    host::LoadedGauge gauge;

private:
    bool installed_ = false;
};

// A panel installed with its link, as the host leaves it after install.
class InstalledPanel : public McpPanel {
protected:
    void SetUp() override
    {
        McpPanel::SetUp();
        if (!HasFatalFailure()) {
            install();
        }
    }
};

}  // namespace mcp_test
