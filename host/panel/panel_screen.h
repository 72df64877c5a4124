// A panel on a screen: its windows drawn over their backgrounds, the gauges
// in them at their places and sizes, the windows a pilot has shown or
// hidden (Shift+1 is Window00, Shift+2 Window01 and so on), and a click in
// the screen's pixels taken to the gauge under it, in the gauge's own.
// The gauges themselves are the host's (loaded, installed, refreshed
// elsewhere); this keeps where they are.
#pragma once

#include "host/module/panel_host.h"
#include "host/panel/panel_config.h"
#include "host/panel/panel_layout.h"
#include "host/render/gauge_pictures.h"
#include "host/render/gauge_scale.h"
#include "host/render/rgb_image.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace host::panel {

// A window's background bitmap at most this large, as a panel's are.
constexpr size_t kMostBackgroundBytes = 16 << 20;

// A placed gauge's host side: null for a gauge file that is not there.
struct PanelGauge {
    LoadedGauge* gauge = nullptr;
    const GaugePictures* pictures = nullptr;
};

struct ScreenHit {
    const PlacedWindow* window;
    const PlacedGauge* placed;
    LoadedGauge* gauge;  // null: a missing gauge's box
    int32_t x;           // in the gauge's own pixels
    int32_t y;
};

class PanelScreen {
public:
    // Reads panel.cfg and every window's background from its folder; the
    // messages of both go to messages(). False when panel.cfg itself
    // cannot be read.
    bool read(const std::string& path, std::string& error);
    const PanelConfig& config() const { return config_; }
    const std::string& path() const { return path_; }
    const std::vector<std::string>& messages() const { return messages_; }

    // The host's gauge for a placement, before layOut.
    void attach(const GaugePlacement& placement, PanelGauge gauge);
    // What was attached for a placement; a null gauge when nothing was, or
    // the file is not there.
    PanelGauge attached(const GaugePlacement& placement) const;
    // Places everything for a screen of that size and gives each gauge its
    // drawn size (a gauge already installed is generated again when its
    // size changed). Messages of what cannot be placed are added once.
    void layOut(ScreenSize screen);
    const PanelLayout& layout() const { return layout_; }

    // Shift+N: the window numbered N - 1 shown or hidden; false when the
    // panel has no such window.
    bool toggleWindow(int shiftNumber);
    bool shown(const PanelWindow& window) const;

    // The screen as the pilot sees it: the 3D view's share left empty (pure
    // black), every shown window over it in number order.
    // boxes gets every text box drawn, where it is on the screen.
    bool draw(uint32_t simulatorSelection, RgbImage& screen, std::vector<TextBox>& boxes,
              std::string& error) const;
    // The gauge under a point of the screen: the topmost shown window there,
    // the last-drawn gauge of it there. Nothing when the point is on no
    // gauge.
    std::optional<ScreenHit> hitTest(int32_t x, int32_t y) const;
    // The host's gauge for a placement (null when missing), and the scale
    // it is drawn at: its drawn size over its background bitmap's.
    LoadedGauge* gaugeAt(const GaugePlacement& placement) const;
    GaugeScale scaleOf(const LoadedGauge& gauge) const;

private:
    std::string path_;
    PanelConfig config_;
    std::vector<std::string> messages_;
    std::map<int, RgbImage> backgrounds_;  // by window number
    std::map<const GaugePlacement*, PanelGauge> gauges_;
    std::map<int, bool> shown_;  // by window number
    PanelLayout layout_{};
    bool laidOut_ = false;
};

}  // namespace host::panel
