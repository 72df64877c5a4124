// The mode control panel with its "NDPassData" block, for the block's tests:
// the lamps' states, the panel's controls as they show after an update, and
// the open descriptors a leaked block would show in.
#pragma once

#include "mcp_fixture.h"

#include <array>
#include <cstdint>
#include <ostream>

#include <dirent.h>

namespace mcp_test {

constexpr uint32_t kLit = 0;
constexpr uint32_t kDark = 1;

// Open descriptors of this process: a panel that leaks its block shows here.
inline int openDescriptors()
{
    int count = 0;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (readdir(folder) != nullptr) {
            ++count;
        }
        closedir(folder);
    }
    return count;
}

class McpNdLink : public McpPanel {
protected:
    // The map mode knob, the five item lamps (WXR to ARPT) and the range knob.
    struct Shown {
        uint32_t mapMode;
        std::array<uint32_t, 5> items;
        uint32_t range;
        bool operator==(const Shown&) const = default;
        friend void PrintTo(const Shown& shown, std::ostream* out)
        {
            *out << "mode " << shown.mapMode << ", items ";
            for (uint32_t item : shown.items) {
                *out << item;
            }
            *out << ", range " << shown.range;
        }
    };

    // The update hook takes the block after the host has refreshed the icons,
    // so what it took shows at the refresh of the update after.
    Shown shownAfterUpdates()
    {
        gauge.update();
        gauge.update();
        return Shown{gauge.iconState(MapModeKnob),
                     {gauge.iconState(WxrLamp), gauge.iconState(WptLamp), gauge.iconState(VorLamp),
                      gauge.iconState(NdbLamp), gauge.iconState(ArptLamp)},
                     gauge.iconState(RangeKnob)};
    }
};

}  // namespace mcp_test
