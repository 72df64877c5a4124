// The repl's part of a panel on a screen (repl_session.h): the panel in the
// state, with the whole screen drawn whenever its look changed; the area a
// click at a point of the screen reaches; and the mistakes of a panel just
// opened, which a session meets as it meets the gauges' faults and goes on.
#include "host/common/latin1_text.h"
#include "host/scenario/repl_session.h"
#include "host/scenario/scenario_runner.h"

#include <algorithm>

namespace host {

using nlohmann::json;

namespace {

json boxJson(const panel::ScreenBox& box)
{
    return {{"x", box.x}, {"y", box.y}, {"width", box.width}, {"height", box.height}};
}

// The session's name of the gauge attached to a placement, or null.
json sessionGaugeName(const scenario::ScenarioRunner& runner,
                      const panel::GaugePlacement& placement)
{
    const LoadedGauge* gauge = runner.panel()->attached(placement).gauge;
    for (const auto& slot : runner.gauges()) {
        if (gauge != nullptr && slot->gauge.get() == gauge) {
            return latin1ToUtf8(slot->name);
        }
    }
    return json();
}

}  // namespace

json ReplSession::panelState(const json& gauges, bool write)
{
    const panel::PanelScreen* panel = runner_->panel();
    if (panel == nullptr) {
        return json();
    }
    const panel::PanelLayout& layout = panel->layout();
    json windows = json::array();
    json placed = json::array();
    for (const panel::PlacedWindow& window : layout.windows) {
        json shown = boxJson(window.box);
        shown["number"] = window.window->number;
        shown["title"] = latin1ToUtf8(window.window->title);
        shown["shown"] = panel->shown(*window.window);
        windows.push_back(std::move(shown));
        for (const panel::PlacedGauge& gauge : window.gauges) {
            json entry = boxJson(gauge.box);
            entry["name"] = latin1ToUtf8(gauge.placement->name);
            entry["gauge"] = sessionGaugeName(*runner_, *gauge.placement);
            entry["window"] = window.window->number;
            placed.push_back(std::move(entry));
        }
    }
    json state = {{"file", latin1ToUtf8(panel->path())},
                  {"screen", {{"width", layout.screen.width}, {"height", layout.screen.height}}},
                  {"windows", std::move(windows)},
                  {"gauges", std::move(placed)}};
    if (pictureDir_.empty()) {
        return state;
    }
    // The screen is drawn from what its gauges show, which windows are
    // shown and its size: while those stand, it stands.
    json drawnFrom = {{"screen", state["screen"]}, {"windows", state["windows"]}};
    for (const json& gauge : gauges) {
        drawnFrom["gauges"].push_back(gauge.value("elements", json()));
    }
    Picture& picture = screen_;
    if (picture.gauge != panel || picture.drawnFrom != drawnFrom) {
        picture.gauge = panel;
        picture.drawnFrom = std::move(drawnFrom);
        picture.error.clear();
        RgbImage image;
        std::vector<TextBox> boxes;
        bool drawn = panel->draw(runner_->aircraft().selection(), image, boxes, picture.error);
        keepPicture(picture, drawn ? std::move(image) : RgbImage());
    }
    if (write) {
        writePicture(picture, kScreenPicture);
    }
    state["picture"] = picture.number;
    if (!picture.error.empty()) {
        state["pictureError"] = latin1ToUtf8(picture.error);
    }
    return state;
}

// For `click screen <x> <y> [times N]`: the gauge under the point, by the
// session's name, and the area its hit test chooses there, or null.
json ReplSession::screenClickArea(const std::vector<Word>& words) const
{
    const panel::PanelScreen* panel = runner_->panel();
    if (words.size() < 4 || panel == nullptr) {
        return json::object();
    }
    std::optional<int64_t> x = parseInteger(words[2].text);
    std::optional<int64_t> y = parseInteger(words[3].text);
    if (!x || !y || *x < 0 || *y < 0 || *x > INT32_MAX || *y > INT32_MAX) {
        return json::object();
    }
    std::optional<panel::ScreenHit> hit =
        panel->hitTest(static_cast<int32_t>(*x), static_cast<int32_t>(*y));
    json none = {{"area", json()}, {"gauge", json()}};
    if (!hit || hit->gauge == nullptr) {
        return none;
    }
    for (const auto& slot : runner_->gauges()) {
        if (slot->gauge.get() == hit->gauge) {
            int record = hit->gauge->findArea(hit->x, hit->y);
            return {
                {"area", record > 0 ? json(latin1ToUtf8(areaName(slot->names, *hit->gauge, record)))
                                    : json()},
                {"gauge", latin1ToUtf8(slot->name)}};
        }
    }
    return none;
}

// What the command that opened the panel failed, besides the gauges'
// faults: the panel's own mistakes (a line malformed, a gauge file that is
// not there), which leave it open and drawn all the same.
void ReplSession::notePanelMistakes(json& faults)
{
    for (const std::string& failure : runner_->lineFailures()) {
        json said = latin1ToUtf8(failure);
        if (std::find(faults.begin(), faults.end(), said) == faults.end()) {
            faults.push_back(said);
            note(LogEntry{0, {}, true, failure, {}, 1});
        }
    }
}

}  // namespace host
