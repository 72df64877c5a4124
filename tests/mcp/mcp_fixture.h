// A fresh mode control panel, loaded from its own copy of the module as the
// host loads it, with the "NDPassData" block as the other side sees it.
#pragma once

#include "host/panel_host.h"
#include "tests/support/fresh_module.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace mcp_test {

// Elements by their number in the panel's table (0 the background).
enum Element : size_t {
    LegendOverlay = 1,
    CmdLamp = 2,
    AutothrottleArm = 3,
    HeadingWindow = 4,
    AltitudeWindow = 5,
    SpeedWindow = 6,
    VerticalSpeedWindow = 7,
    CourseWindow = 8,
    HdgHoldLamp = 9,
    AltHoldLamp = 10,
    SpdLamp = 11,
    MchLamp = 12,
    VsLamp = 13,
    AppLamp = 14,
    NavLamp = 15,
    BcLamp = 16,
    TogaLamp = 17,
    YdLamp = 18,
    LvlLamp = 19,
    AttLamp = 20,
    LocLamp = 21,
    MapModeKnob = 22,
    WxrLamp = 23,
    WptLamp = 24,
    VorLamp = 25,
    NdbLamp = 26,
    ArptLamp = 27,
    RangeKnob = 28,
};

// Mouse records by their number in the list, for the areas with handlers.
enum Area : size_t {
    AreaSpeedIncrease = 16,
    AreaSpeedDecrease = 17,
    AreaChangeover = 18,
    AreaCmd = 23,
    AreaDisengage = 24,
    AreaSpd = 27,
    AreaMch = 28,
    AreaMapModeMap = 41,
    AreaMapModeVor = 42,
    AreaMapModePln = 43,
    AreaWxr = 44,
    AreaWpt = 45,
    AreaVor = 46,
    AreaNdb = 47,
    AreaArpt = 48,
    AreaRangeIncrease = 49,
    AreaRangeDecrease = 50,
};

// Lamp states as the icons show them.
constexpr uint32_t kActive = 0;
constexpr uint32_t kOff = 1;
constexpr uint32_t kArmed = 2;

constexpr uint32_t kBlockSize = 60;
constexpr uint32_t kMapModeField = 10;
constexpr uint32_t kItemField = 20;
constexpr uint32_t kRangeField = 30;
constexpr uint32_t kFieldLength = 10;

// Every test program runs with a namespace of its own (tests/CMakeLists.txt).
// The process id is added so that two checkouts testing at the same time on
// one machine keep apart too, and so that a run started by hand never meets
// the real block's name.
inline void ensureBlockNamespace()
{
    static const bool done = [] {
        const char* given = getenv("ZELTRA_BLOCK_NAMESPACE");
        std::string space = given != nullptr && *given != '\0' ? given : "mcp_tests";
        space += "-" + std::to_string(getpid());
        return setenv("ZELTRA_BLOCK_NAMESPACE", space.c_str(), 1) == 0;
    }();
    ASSERT_TRUE(done);
}

// The POSIX object behind the block, as the native platform layer names it.
inline std::string blockObjectName()
{
    return "/" + std::string(getenv("ZELTRA_BLOCK_NAMESPACE")) + ".NDPassData";
}

// Starts a test with no block at all, as on a machine just started.
inline void removeBlock()
{
    shm_unlink(blockObjectName().c_str());
}

// The ten bytes of one field, as a string of exactly ten characters.
inline std::string tenBytes(const char* text)
{
    std::string field(kFieldLength, '\0');
    std::memcpy(field.data(), text, strnlen(text, kFieldLength));
    return field;
}

// The navigation display's side of the block, opened through the same
// platform operations the panel uses.
class OtherSide {
public:
    OtherSide()
    {
        handle_ = createSharedBlock("NDPassData", kBlockSize);
        if (handle_ != nullptr) {
            view_ = static_cast<char*>(mapSharedBlock(handle_, kBlockSize));
        }
    }
    ~OtherSide()
    {
        if (view_ != nullptr) {
            unmapSharedBlock(view_, kBlockSize);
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
    std::string field(uint32_t offset) const { return bytes(offset, kFieldLength); }
    void write(uint32_t offset, const std::string& bytes)
    {
        std::memcpy(view_ + offset, bytes.data(), bytes.size());
    }
    void fill(char byte) { std::memset(view_, byte, kBlockSize); }

private:
    SharedBlockHandle handle_ = nullptr;
    char* view_ = nullptr;
};

class McpPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureBlockNamespace();
        removeBlock();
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
        removeBlock();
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
