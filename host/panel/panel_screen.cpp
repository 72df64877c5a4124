/*
 * Draws a panel into an RGB image and finds the gauge under a point of it. The calls build on each
 * other: read fills the configuration and backgrounds, attach ties loaded gauges to their
 * placements, layOut works out the boxes, and draw and hitTest use those boxes. Gauges are looked
 * up by the address of their GaugePlacement inside config_, so reading again leaves earlier
 * attachments and the layout pointing at old placements. Showing or hiding a window needs no new
 * layout, as draw and hitTest check that themselves.
 */
#include "host/panel/panel_screen.h"

#include "host/render/dib_decoder.h"
#include "host/render/gauge_canvas.h"
#include "host/render/gauge_renderer.h"
#include "host/system/file_access.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace host::panel {

namespace {

// The outline of a gauge file that is not there and its name's label: the
// colours the panel editors of the time showed one in.
constexpr Rgb kMissingOutline{255, 255, 255};
constexpr Rgb kMissingLabelBack{64, 64, 64};
// In screen pixels, not panel units, so the label does not grow with the screen.
constexpr int32_t kMissingLabelHeight = 12;

void outline(RgbImage& screen, const ScreenBox& box, Rgb colour)
{
    // Top and bottom edges first, then left and right. Each pixel is checked against the screen,
    // because a box may hang over its edge.
    for (int32_t x = box.x; x < box.x + box.width; ++x) {
        for (int32_t y : {box.y, box.y + box.height - 1}) {
            if (screen.contains(x, y)) {
                screen.set(x, y, colour);
            }
        }
    }
    for (int32_t y = box.y; y < box.y + box.height; ++y) {
        for (int32_t x : {box.x, box.x + box.width - 1}) {
            if (screen.contains(x, y)) {
                screen.set(x, y, colour);
            }
        }
    }
}

// A background stretched to its window's box by the gauges' own rule.
void drawBackground(const RgbImage& background, const ScreenBox& box, RgbImage& screen)
{
    if (box.width <= 0 || box.height <= 0) {
        return;
    }
    AxisScale across{background.width(), box.width};
    AxisScale down{background.height(), box.height};
    // The last argument is the screen's end counted from the box's start: 100 for a box at x 700
    // on a screen 800 wide. The loops below test only for negative positions, so the right and
    // bottom bounds rest on this limit.
    SampledSpan columns = sampledSpan(across, 0, background.width(), screen.width() - box.x);
    SampledSpan rows = sampledSpan(down, 0, background.height(), screen.height() - box.y);
    for (int32_t row = 0; row < rows.count; ++row) {
        int32_t y = box.y + rows.first + row;
        // A centred window higher than the screen starts above it: 1000 high on 768 gives y = (768
        // - 1000) / 2 = -116, and rows up to 115 are skipped.
        if (y < 0) {
            continue;
        }
        // Pixels are three bytes each, with no padding between rows. The cast comes first so that
        // the product is worked out in size_t.
        const uint8_t* from =
            background.data() + static_cast<size_t>(rows.source[row]) * background.width() * 3;
        for (int32_t column = 0; column < columns.count; ++column) {
            int32_t x = box.x + columns.first + column;
            if (x >= 0) {
                uint8_t* to = screen.data() + (static_cast<size_t>(y) * screen.width() + x) * 3;
                std::memcpy(to, from + static_cast<size_t>(columns.source[column]) * 3, 3);
            }
        }
    }
}

}  // namespace

// Returns false only when panel.cfg itself cannot be read; a background that fails becomes a
// message and the rest goes on.
bool PanelScreen::read(const std::string& path, std::string& error)
{
    if (!readPanelConfigFile(path, config_, error)) {
        return false;
    }
    path_ = path;
    messages_ = config_.messages;
    for (const PanelWindow& window : config_.windows) {
        // Every window gets an entry, hidden ones too: toggleWindow takes a missing entry to mean
        // that there is no such window.
        shown_[window.number] = window.visible;
        if (window.background.empty()) {
            continue;
        }
        std::string file = (std::filesystem::path(config_.folder) / window.background).string();
        std::vector<uint8_t> bytes;
        std::string why;
        RgbImage picture;
        // Decoding runs only when the file was read, and whichever step fails has left its reason
        // in why.
        if (!readRegularFile(file, kMostBackgroundBytes, bytes, why) ||
            !decodeBmpFile(bytes, picture, why)) {
            messages_.push_back(path + ":" + std::to_string(window.line) +
                                ": file=" + window.background + ": " + why);
            // The window now has no entry in backgrounds_, so the layout falls back on the second
            // value of size_mm, or leaves the window out when there is none.
            continue;
        }
        backgrounds_[window.number] = std::move(picture);
    }
    return true;
}

void PanelScreen::attach(const GaugePlacement& placement, PanelGauge gauge)
{
    // The key is the address, so the placement must be the one in config_; a copy with equal
    // fields would never be found. Attaching again replaces the gauge.
    gauges_[&placement] = gauge;
}

PanelGauge PanelScreen::attached(const GaugePlacement& placement) const
{
    auto found = gauges_.find(&placement);
    return found != gauges_.end() ? found->second : PanelGauge{};
}

void PanelScreen::layOut(ScreenSize screen)
{
    auto backgroundSize = [this](const PanelWindow& window) -> std::optional<ScreenSize> {
        auto found = backgrounds_.find(window.number);
        if (found == backgrounds_.end()) {
            return std::nullopt;
        }
        return ScreenSize{found->second.width(), found->second.height()};
    };
    auto shape = [this](const GaugePlacement& placement) {
        auto found = gauges_.find(&placement);
        // The default shape has known false, and the layout then gives the gauge a box 140 units
        // wide unless its line sets a width.
        if (found == gauges_.end() || found->second.gauge == nullptr) {
            return GaugeShape{};
        }
        LoadedGauge& gauge = *found->second.gauge;
        ImageRecord own = found->second.pictures != nullptr
                              ? found->second.pictures->bitmapSize(gauge.root().bitmapId)
                              : ImageRecord{};
        // Without a bitmap size the gauge counts as not known, and the layout ignores the
        // defaultSize passed along with it.
        return GaugeShape{own.width > 0 && own.height > 0, own.width, own.height,
                          static_cast<int32_t>(gauge.header().defaultSize)};
    };
    layout_ = layOutPanel(config_, screen, path_, backgroundSize, shape);
    // The layout's messages do not depend on the screen's size, so a later call for another size
    // would only repeat them.
    if (!laidOut_) {
        messages_.insert(messages_.end(), layout_.messages.begin(), layout_.messages.end());
        laidOut_ = true;
    }
    // Tells each gauge its size in pixels, which scaleOf reads back to turn a click into the
    // gauge's own coordinates. A box that rounded to nothing leaves the gauge's earlier size as it
    // was.
    for (const PlacedWindow& window : layout_.windows) {
        for (const PlacedGauge& placed : window.gauges) {
            auto found = gauges_.find(placed.placement);
            if (found != gauges_.end() && found->second.gauge != nullptr && placed.box.width > 0 &&
                placed.box.height > 0) {
                found->second.gauge->setDrawnSize(DrawnSize{placed.box.width, placed.box.height});
            }
        }
    }
}

bool PanelScreen::toggleWindow(int shiftNumber)
{
    // Shift numbers are one above window numbers: 1 toggles [Window00].
    auto found = shown_.find(shiftNumber - 1);
    if (found == shown_.end()) {
        return false;
    }
    found->second = !found->second;
    return true;
}

bool PanelScreen::shown(const PanelWindow& window) const
{
    auto found = shown_.find(window.number);
    return found != shown_.end() && found->second;
}

bool PanelScreen::draw(uint32_t simulatorSelection, RgbImage& screen, std::vector<TextBox>& boxes,
                       std::string& error) const
{
    // Starts from a new image of the last layout's size, so nothing of an earlier drawing remains.
    // After a failure it holds only what was drawn until then.
    screen = RgbImage(layout_.screen.width, layout_.screen.height);
    boxes.clear();
    std::vector<TextBox> labels;
    for (const PlacedWindow& window : layout_.windows) {
        if (!shown(*window.window)) {
            continue;
        }
        // Labels go on last of all; those of a window under another are
        // drawn first so that it covers them.
        if (!labels.empty() && !drawLabels(labels, screen, error)) {
            return false;
        }
        // Added before this window's gauges are handed the same list, so that boxes follows the
        // order of drawing.
        boxes.insert(boxes.end(), labels.begin(), labels.end());
        labels.clear();
        auto background = backgrounds_.find(window.window->number);
        // Without a background nothing is filled in, and the windows beneath show through between
        // the gauges.
        if (background != backgrounds_.end()) {
            drawBackground(background->second, window.box, screen);
        }
        for (const PlacedGauge& placed : window.gauges) {
            auto found = gauges_.find(placed.placement);
            const PanelGauge* gauge = found != gauges_.end() ? &found->second : nullptr;
            if (gauge != nullptr && gauge->gauge != nullptr && gauge->pictures != nullptr) {
                if (!gauge->pictures->drawOver(*gauge->gauge, simulatorSelection, placed.box.x,
                                               placed.box.y, screen, boxes, error)) {
                    error = placed.placement->name + ": " + error;
                    return false;
                }
                continue;
            }
            outline(screen, placed.box, kMissingOutline);
            const std::string& name = placed.placement->name;
            // Keeps two pixels clear on each side for the outline. A box 10 high gets a label 6
            // high, and one of 4 or less gets none.
            int32_t width = placed.box.width - 4;
            int32_t height = std::min(kMissingLabelHeight, placed.box.height - 4);
            if (width > 0 && height > 0) {
                labels.push_back(TextBox{placed.box.x + 2, placed.box.y + 2, width, height,
                                         name.size(), TextSingleLine | TextVerticalCentre, name,
                                         std::vector<bool>(name.size(), false), kMissingOutline,
                                         kMissingLabelBack, kMissingOutline, "Courier New"});
            }
        }
    }
    // The loop draws labels only on reaching the next shown window, so those of the last one are
    // still waiting here.
    boxes.insert(boxes.end(), labels.begin(), labels.end());
    return labels.empty() || drawLabels(labels, screen, error);
}

LoadedGauge* PanelScreen::gaugeAt(const GaugePlacement& placement) const
{
    auto found = gauges_.find(&placement);
    // Null both for a placement with nothing attached and for one attached without a gauge.
    return found != gauges_.end() ? found->second.gauge : nullptr;
}

GaugeScale PanelScreen::scaleOf(const LoadedGauge& gauge) const
{
    // The map is keyed by placement, so finding a gauge means going through its entries.
    for (const auto& [placement, placed] : gauges_) {
        if (placed.gauge != &gauge || placed.pictures == nullptr) {
            continue;
        }
        ImageRecord own = placed.pictures->bitmapSize(gauge.root().bitmapId);
        DrawnSize drawn = gauge.drawnSize();
        // All four extents must be above zero to make a scale; otherwise the search goes on and
        // may end at the default one.
        if (own.width > 0 && own.height > 0 && drawn.width > 0 && drawn.height > 0) {
            return GaugeScale{AxisScale{own.width, drawn.width},
                              AxisScale{own.height, drawn.height}};
        }
    }
    return GaugeScale{};
}

std::optional<ScreenHit> PanelScreen::hitTest(int32_t x, int32_t y) const
{
    // Goes backwards through the drawing order, so that where windows overlap the one on top is
    // hit. Hidden windows are passed over, and the click reaches what lies beneath. The pointers
    // in the result go into layout_ and hold only until the next layOut.
    for (auto window = layout_.windows.rbegin(); window != layout_.windows.rend(); ++window) {
        if (!shown(*window->window) || !window->box.contains(x, y)) {
            continue;
        }
        for (auto placed = window->gauges.rbegin(); placed != window->gauges.rend(); ++placed) {
            if (!placed->box.contains(x, y)) {
                continue;
            }
            LoadedGauge* gauge = gaugeAt(*placed->placement);
            if (gauge == nullptr) {
                // The outlined box of a missing gauge still takes the click, with a null gauge and
                // the position 0, 0.
                return ScreenHit{&*window, &*placed, nullptr, 0, 0};
            }
            GaugeScale scale = scaleOf(*gauge);
            // The box's corner is taken off before scaling: x 310 in a box that starts at 300 goes
            // into toOwn as 10.
            return ScreenHit{&*window, &*placed, gauge, scale.x.toOwn(x - placed->box.x),
                             scale.y.toOwn(y - placed->box.y)};
        }
        // The window takes the click, though nothing on it does.
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace host::panel
