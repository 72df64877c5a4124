#include "host/panel/panel_layout.h"

#include <cmath>
#include <cstdio>

namespace host::panel {

namespace {

// A gauge file that is not there is shown as a box this many units wide
// (the default size most gauges of the time have, ours too) and as high,
// unless its line gives its size.
constexpr int32_t kMissingGaugeUnits = 140;

int32_t rounded(double value)
{
    return static_cast<int32_t>(std::floor(value + 0.5));
}

std::string at(const std::string& fileName, int line)
{
    return fileName + ":" + std::to_string(line) + ": ";
}

// The left (or top) of a box of `extent` anchored in a screen of `screen`:
// 0 at the start, 1 centred, 2 at the end.
int32_t anchored(int place, int32_t extent, int32_t screen)
{
    return place == 0 ? 0 : place == 1 ? (screen - extent) / 2 : screen - extent;
}

}  // namespace

PanelLayout layOutPanel(
    const PanelConfig& panel, ScreenSize screen, const std::string& fileName,
    const std::function<std::optional<ScreenSize>(const PanelWindow&)>& backgroundSize,
    const std::function<GaugeShape(const GaugePlacement&)>& shape)
{
    // The 3D view (panel.defaultView) has the screen the windows leave: it
    // is not drawn, so it needs no place of its own.
    PanelLayout layout{screen, {}, {}};
    const PanelWindow* main = nullptr;
    for (const PanelWindow& window : panel.windows) {
        if (window.sizeUnits > 0) {
            main = &window;
            break;
        }
    }
    if (main == nullptr) {
        layout.messages.push_back(fileName + ": no window with a size_mm: nothing to show");
        return layout;
    }
    if (main->number != 0) {
        layout.messages.push_back(at(fileName, main->line) + "the panel has no [Window00] with a " +
                                  "size_mm: its windows are sized against this one's");
    }
    double unit = static_cast<double>(screen.width) / main->sizeUnits;
    for (const PanelWindow& window : panel.windows) {
        if (window.sizeUnits <= 0) {
            continue;
        }
        double unitsHigh = 0;
        std::optional<ScreenSize> own =
            window.background.empty() ? std::nullopt : backgroundSize(window);
        if (own && own->width > 0) {
            unitsHigh = static_cast<double>(window.sizeUnits) * own->height / own->width;
        } else if (window.heightUnits) {
            unitsHigh = *window.heightUnits;
        } else {
            if (window.background.empty()) {
                layout.messages.push_back(
                    at(fileName, window.line) + "[Window" + (window.number < 10 ? "0" : "") +
                    std::to_string(window.number) +
                    "] has no file= and no height: give size_mm=WIDTH,HEIGHT");
            }
            continue;
        }
        double across = unit;
        double down = unit * window.sizeRatio;
        int32_t width = rounded(window.sizeUnits * across);
        int32_t height = rounded(unitsHigh * down);
        int place = static_cast<int>(window.anchor);
        PlacedWindow placed{&window,
                            ScreenBox{anchored(place % 3, width, screen.width),
                                      anchored(place / 3, height, screen.height), width, height},
                            {}};
        for (const GaugePlacement& gauge : window.gauges) {
            if (gauge.y >= unitsHigh) {
                char units[32];
                std::snprintf(units, sizeof units, "%.0f", std::floor(unitsHigh));
                layout.messages.push_back(
                    at(fileName, gauge.line) + "gauge" + (gauge.number < 10 ? "0" : "") +
                    std::to_string(gauge.number) + " at y " + std::to_string(gauge.y) +
                    " is below its window, " + units + " units high");
                continue;
            }
            GaugeShape known = shape(gauge);
            double wide = gauge.width   ? *gauge.width
                          : known.known ? known.defaultSize
                                        : kMissingGaugeUnits;
            double high = gauge.height ? *gauge.height
                          : known.known && known.ownWidth > 0
                              ? wide * known.ownHeight / known.ownWidth
                              : wide;
            placed.gauges.push_back(
                PlacedGauge{&gauge, ScreenBox{placed.box.x + rounded(gauge.x * across),
                                              placed.box.y + rounded(gauge.y * down),
                                              rounded(wide * across), rounded(high * down)}});
        }
        layout.windows.push_back(std::move(placed));
    }
    return layout;
}

std::optional<ScreenSize> parseScreenSize(const std::string& text)
{
    int width = 0;
    int height = 0;
    char end = 0;
    // " x " also takes "800x600": a blank in the form matches none.
    if (std::sscanf(text.c_str(), "%d x %d%c", &width, &height, &end) != 2) {
        return std::nullopt;
    }
    if (width < kLeastScreenExtent || height < kLeastScreenExtent || width > kLargestScreenExtent ||
        height > kLargestScreenExtent) {
        return std::nullopt;
    }
    return ScreenSize{width, height};
}

}  // namespace host::panel
