// Any bytes as an aircraft's panel.cfg: read as the simulator reads it, then
// laid out on a screen whose size the input's first two bytes choose, every
// gauge of the two shapes ours have. Whatever the text, reading ends with
// messages and a model, and every window and gauge lands on whole pixels.
#include "host/panel/panel_config.h"
#include "host/panel/panel_layout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace host::panel;
    if (size < 2) {
        return 0;
    }
    int32_t width = kLeastScreenExtent + data[0] * 16;
    int32_t height = kLeastScreenExtent + data[1] * 12;
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    PanelConfig panel = readPanelConfig(text, "panel.cfg", ".");
    PanelLayout layout = layOutPanel(
        panel, ScreenSize{width, height}, "panel.cfg",
        [](const PanelWindow& window) {
            return window.number % 2 == 0 ? std::optional(ScreenSize{800, 136}) : std::nullopt;
        },
        [](const GaugePlacement& gauge) {
            return gauge.name.size() % 2 == 0 ? GaugeShape{true, 594, 96, 140} : GaugeShape{};
        });
    for (const PlacedWindow& window : layout.windows) {
        if (window.box.width < 0 || window.box.height < 0) {
            std::abort();
        }
    }
    return 0;
}
