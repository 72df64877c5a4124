// Where each window of a panel and each gauge in it lands on a screen of a
// given size, in the screen's pixels: the panel's geometry, apart from any
// drawing.
//
// Window00's size_mm spans the screen's width: a panel unit is the screen's
// width over that many pixels, across every window. A window is size_mm
// units wide and as high as its background bitmap's aspect makes it (or
// size_mm's second value when it has no background), that height times its
// window_size_ratio: the ratio of the shown aspect to the bitmap's, 1 for
// none, which stretches the window and its gauges in height only. Its position= anchors it to the
// screen's corner, edge or centre of that code. A gauge's x and y are units of its window from the
// window's top left corner; it is its line's width wide, or its header's
// defaultSize units without one, and its line's height high, or as its
// background bitmap's aspect makes it.
#pragma once

#include "host/panel/panel_config.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace host::panel {

struct ScreenSize {
    int32_t width;
    int32_t height;
};

// The screen sizes a pilot of that time ran at, for lists and checks.
constexpr int32_t kLeastScreenExtent = 64;
constexpr int32_t kLargestScreenExtent = 4096;

struct ScreenBox {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    bool contains(int32_t px, int32_t py) const
    {
        return px >= x && py >= y && px - x < width && py - y < height;
    }
};

// What the layout needs of a gauge: its background bitmap's size and its
// header's defaultSize; known false for a gauge file that is not there.
struct GaugeShape {
    bool known = false;
    int32_t ownWidth = 0;
    int32_t ownHeight = 0;
    int32_t defaultSize = 0;
};

struct PlacedGauge {
    const GaugePlacement* placement;
    ScreenBox box;
};

struct PlacedWindow {
    const PanelWindow* window;
    ScreenBox box;
    std::vector<PlacedGauge> gauges;
};

struct PanelLayout {
    ScreenSize screen;
    std::vector<PlacedWindow> windows;  // every window that can be shown, in number order
    std::vector<std::string> messages;  // "panel.cfg:12: ..." for what cannot be placed
};

// backgroundSize gives a window's background bitmap's size (nullopt when the
// window has none or it cannot be read: the reader of the bitmap says why);
// shape tells each gauge. fileName names panel.cfg in messages.
PanelLayout layOutPanel(
    const PanelConfig& panel, ScreenSize screen, const std::string& fileName,
    const std::function<std::optional<ScreenSize>(const PanelWindow&)>& backgroundSize,
    const std::function<GaugeShape(const GaugePlacement&)>& shape);

// "800x600" or "800 x 600" into a size within the limits above; nullopt else.
std::optional<ScreenSize> parseScreenSize(const std::string& text);

}  // namespace host::panel
