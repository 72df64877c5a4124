// A panel on a screen, as a pilot flies it: the panel.cfg read as the
// simulator reads it, each gauge it names loaded from the module folder and
// installed at its drawn size, the screen resized, windows shown and
// hidden, clicks in the screen's pixels, and the whole screen drawn.
#include "host/scenario/scenario_runner.h"

#include "host/render/png_writer.h"
#include "host/scenario/picture_path.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace host::scenario {

namespace {

// The screen a panel opens on when the command gives no size.
constexpr panel::ScreenSize kDefaultScreen{800, 600};

// The module file a panel's gauge names: ours by their tables, any other
// as <stem> with this platform's ending in the module folder.
std::string panelGaugePath(const std::string& name, const std::string& moduleDir)
{
    const GaugeNames* names = findGaugeNames(name);
    // findGaugeNames also knows short names such as mcp, but a panel names gauges by their full
    // name. Without the comparison, a different gauge whose file is called mcp would be taken for
    // ours.
    if (names != nullptr && name == names->gaugeName) {
        return gaugeModulePath(*names, moduleDir);
    }
    return moduleDir + "/" + name + kModuleSuffix;
}

}  // namespace

// Reports a bad size itself, so callers only have to return on an empty result.
std::optional<panel::ScreenSize> ScenarioRunner::screenSize(const Word& word)
{
    std::optional<panel::ScreenSize> size = panel::parseScreenSize(word.text);
    if (!size) {
        fail("a screen is <width>x<height>, each " + std::to_string(panel::kLeastScreenExtent) +
             " to " + std::to_string(panel::kLargestScreenExtent) + " pixels, not " +
             quoteText(word.text));
    }
    return size;
}

bool ScenarioRunner::panelOpen()
{
    if (panel_ == nullptr) {
        fail("no panel is open: panel <panel.cfg> first");
    }
    return panel_ != nullptr;
}

// Matches by address, so a null gauge, as for a placement whose file was missing, gives null.
GaugeSlot* ScenarioRunner::slotOf(const LoadedGauge* gauge)
{
    for (auto& slot : gauges_) {
        if (slot->gauge.get() == gauge) {
            return slot.get();
        }
    }
    return nullptr;
}

// Works on a local PanelScreen and hands it to panel_ only once the file is read, every gauge file
// that exists is loaded and the screen is laid out. A return before that leaves no panel open.
void ScenarioRunner::openPanel(const Words& words)
{
    if (!usage(words, 2, 3, "panel <panel.cfg> [<width>x<height>]")) {
        return;
    }
    std::optional<panel::ScreenSize> size =
        words.size() == 3 ? screenSize(words[2]) : kDefaultScreen;
    if (!size) {
        return;
    }
    if (!options_.loadsAnyPath) {
        fail("this run opens no panel: a panel loads the gauges it names");
        return;
    }
    if (panel_ != nullptr || !gauges_.empty()) {
        stop(
            "a panel opens first, once: it loads every gauge it names, and a module's records "
            "exist once per process");
        return;
    }
    namespace fs = std::filesystem;
    fs::path folder = fs::path(fileName_).parent_path();
    const std::string& what = words[1].text;
    // A relative path is taken from the scenario's folder, as load does, so the working folder
    // does not matter.
    std::string path =
        folder.empty() || fs::path(what).is_absolute() ? what : (folder / what).generic_string();
    auto opened = std::make_unique<panel::PanelScreen>();
    std::string error;
    if (!opened->read(path, error)) {
        stop(error);
        return;
    }
    std::vector<std::string> missing;
    // Each gauge once, in the order the simulator meets them.
    for (const panel::PanelWindow& window : opened->config().windows) {
        for (const panel::GaugePlacement& placement : window.gauges) {
            std::string module = panelGaugePath(placement.name, options_.moduleDir);
            std::error_code unseen;
            // A missing gauge file does not end the command: the placement is attached without a
            // gauge, and the message waits to be sorted in with the others.
            if (!fs::exists(module, unseen)) {
                missing.push_back(path + ":" + std::to_string(placement.line) + ": " +
                                  placement.name + ": no gauge file " + module +
                                  ": shown as an outlined box");
                opened->attach(placement, {});
                continue;
            }
            GaugeSlot* slot = loadSlot(module, "");
            // loadSlot has already reported why.
            if (slot == nullptr) {
                return;
            }
            // The slots own both objects and stay where they are on the heap while gauges_ grows,
            // so these plain pointers remain good. The pictures are null when the gauge's bitmaps
            // could not be loaded.
            opened->attach(placement, panel::PanelGauge{slot->gauge.get(), slot->pictures.get()});
        }
    }
    // Comes before the messages are collected, so that any it adds are among them.
    opened->layOut(*size);
    // Everything the panel gives rise to, in the order of its lines.
    std::vector<std::string> messages = opened->messages();
    messages.insert(messages.end(), missing.begin(), missing.end());
    auto lineOf = [&](const std::string& message) {
        // A message that starts with the path and a colon carries its line next: for panel.cfg:12:
        // the comparison covers "panel.cfg:" and atoi reads 12, stopping at the colon. Messages
        // without a line count as 0 and come first.
        return message.compare(0, path.size() + 1, path + ":") == 0
                   ? std::atoi(message.c_str() + path.size() + 1)
                   : 0;
    };
    // Stable, so messages on the same line keep their order, the panel's own before those about
    // missing files.
    std::stable_sort(
        messages.begin(), messages.end(),
        [&](const std::string& a, const std::string& b) { return lineOf(a) < lineOf(b); });
    for (const std::string& message : messages) {
        fail(message);
    }
    panel_ = std::move(opened);
    // Installing waits until the gauges are all loaded, attached and laid out. Each slot then
    // starts as installed but not yet refreshed.
    for (auto& slot : gauges_) {
        slot->gauge->install(0);
        slot->installed = true;
        slot->refreshed = false;
        slot->shown.clear();
    }
    // loadSlot made each gauge current in turn, which would leave the last one; the first of the
    // panel is wanted.
    if (!gauges_.empty()) {
        current_ = gauges_.front().get();
    }
}

void ScenarioRunner::screen(const Words& words)
{
    if (!usage(words, 2, 2, "screen <width>x<height>")) {
        return;
    }
    std::optional<panel::ScreenSize> size = screenSize(words[1]);
    // The panel is asked for only when the size is good, so one command gives one failure.
    if (size && panelOpen()) {
        panel_->layOut(*size);
    }
}

void ScenarioRunner::shift(const Words& words)
{
    if (!usage(words, 2, 2, "shift <N>")) {
        return;
    }
    std::optional<int64_t> number = parseInteger(words[1].text);
    if (!panelOpen()) {
        return;
    }
    // The range is tested before the cast to int, since a large number could otherwise wrap round
    // to a valid window: 4294967297 would become 1.
    if (!number || *number < 1 || *number > panel::kMostWindows ||
        !panel_->toggleWindow(static_cast<int>(*number))) {
        fail("shift " + words[1].text + ": the panel has no window for it (Shift+1 is " +
             "[Window00], Shift+2 [Window01] and so on)");
    }
}

void ScenarioRunner::clickScreen(const Words& words)
{
    const char* form = "click screen <x> <y> [times N]";
    // usage accepts 4 to 6 words and reports any other count itself. Five words, or six without
    // "times", pass it and are refused here, so only those need the message below.
    if (!usage(words, 4, 6, form) || words.size() == 5 ||
        (words.size() == 6 && words[4].text != "times")) {
        if (words.size() == 5 || words.size() == 6) {
            fail(std::string("usage: ") + form);
        }
        return;
    }
    std::optional<double> x = quantity(words[2], Quantity::Coordinate, "click screen x");
    // Read only when x was good, so a bad x is not followed by a second message about y.
    std::optional<double> y =
        x ? quantity(words[3], Quantity::Coordinate, "click screen y") : std::nullopt;
    std::optional<double> times =
        words.size() == 6 ? quantity(words[5], Quantity::Clicks, "click ... times") : 1.0;
    if (!x || !y || !times || !panelOpen()) {
        return;
    }
    std::string target = "(" + words[2].text + ", " + words[3].text + ")";
    std::optional<panel::ScreenHit> hit =
        panel_->hitTest(static_cast<int32_t>(*x), static_cast<int32_t>(*y));
    // A hit without a gauge is a placement whose module file was missing: the place is known, but
    // nothing there can take a click.
    if (!hit || hit->gauge == nullptr) {
        fail("no gauge of the panel is at " + target + " on the screen" +
             (hit ? " (" + hit->placed->placement->name + " is not there to load)" : ""));
        return;
    }
    GaugeSlot* slot = slotOf(hit->gauge);
    // The gauge under the click becomes current even when none of its areas takes the click, so
    // later commands speak to it.
    current_ = slot;
    // The hit's x and y are in the gauge's own coordinates, not the screen's; the message below
    // gives both.
    int record = hit->gauge->findArea(hit->x, hit->y);
    if (record < 0) {
        fail("no mouse area of " + slot->name + " takes a click at " + target +
             " on the screen, its (" + std::to_string(hit->x) + ", " + std::to_string(hit->y) +
             ")");
        return;
    }
    if (options_.verbose) {
        out_ << "    " << slot->name << " click " << areaName(slot->names, *hit->gauge, record)
             << "\n";
    }
    // spend() is asked before each click and ends the loop early when it refuses, so a large count
    // cannot run on without limit.
    for (int64_t n = 0; n < static_cast<int64_t>(*times) && spend(); ++n) {
        hit->gauge->clickArea(static_cast<size_t>(record));
    }
}

// Draws the panel for renderScreen and expectScreen. False means the reason has been reported, and
// the caller only returns.
bool ScenarioRunner::drawScreenHere(RgbImage& screen, std::vector<TextBox>& boxes)
{
    if (!panelOpen()) {
        return false;
    }
    std::string error;
    if (!panel_->draw(aircraft_.selection(), screen, boxes, error)) {
        fail("no picture of the screen: " + error);
        return false;
    }
    return true;
}

void ScenarioRunner::renderScreen(const Words& words)
{
    if (!usage(words, 3, 3, "render screen <file.png>")) {
        return;
    }
    std::filesystem::path path;
    std::string error;
    // The path is checked before anything is drawn. Without an output folder it stays empty: the
    // screen is still drawn, so drawing errors fail the command, but no file is written.
    if (!options_.outputDir.empty() &&
        !picturePath(options_.outputDir, words[2].text, path, error)) {
        fail(error);
        return;
    }
    RgbImage screen;
    std::vector<TextBox> boxes;
    if (!drawScreenHere(screen, boxes) || path.empty()) {
        return;
    }
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    // The text boxes are written only after the picture, and the line below is printed only when
    // both succeeded.
    if (!writePng(screen, path.string(), error) ||
        !writeTextBoxes(boxes, textBoxesPath(path.string()), error)) {
        fail(error);
        return;
    }
    out_ << "wrote " << path.string() << "\n";
}

void ScenarioRunner::expectAreas(const Words& words)
{
    if (!usage(words, 2, 2, "expect areas") || !panelOpen()) {
        return;
    }
    // Each click area's centre, where the screen draws it, hit-tested back.
    std::string missed;
    int missedCount = 0;
    int reached = 0;
    for (const panel::PlacedWindow& window : panel_->layout().windows) {
        for (const panel::PlacedGauge& placed : window.gauges) {
            GaugeSlot* slot = slotOf(panel_->gaugeAt(*placed.placement));
            // Gauges that were not loaded and windows that are hidden have no areas to reach, so
            // they count neither as reached nor as missed.
            if (slot == nullptr || !panel_->shown(*window.window)) {
                continue;
            }
            GaugeScale scale = panel_->scaleOf(*slot->gauge);
            std::span<const MouseArea> records = slot->gauge->mouseAreaRecords();
            for (size_t index = 0; index < records.size(); ++index) {
                const MouseArea& area = records[index];
                // Only records of this kind are tested, but index counts them all, so that the
                // number below is the record's own.
                if (area.kind != AreaChild) {
                    continue;
                }
                // findArea numbers records from 1, so index 0 is record 1.
                int record = static_cast<int>(index) + 1;
                // From the gauge's coordinates to the screen's: an area at x 10 with width 20 has
                // its centre at 20; drawn at half size that is 10, and in a box at x 300 it lands
                // on 310.
                int32_t x = placed.box.x + scale.x.toDrawn(area.x + area.width / 2);
                int32_t y = placed.box.y + scale.y.toDrawn(area.y + area.height / 2);
                std::optional<panel::ScreenHit> hit = panel_->hitTest(x, y);
                // The click must come back to the same gauge and the same record, so a centre
                // covered by another gauge or by another area counts as missed.
                if (hit && hit->gauge == slot->gauge.get() &&
                    hit->gauge->findArea(hit->x, hit->y) == record) {
                    ++reached;
                    continue;
                }
                // Only the first eight are named, while the count goes on: with 12 missed the
                // message says 12 and lists 8.
                if (missedCount++ < 8) {
                    missed += (missed.empty() ? "" : ", ") + slot->name + " " +
                              areaName(slot->names, *slot->gauge, record) + " at (" +
                              std::to_string(x) + ", " + std::to_string(y) + ")";
                }
            }
        }
    }
    // At least one area must be reached, so a screen that shows no click areas fails instead of
    // passing with nothing tested.
    check(missedCount == 0 && reached > 0,
          reached == 0 ? "no click area of the panel's gauges is on the screen"
                       : std::to_string(missedCount) + " click areas are not reached at their " +
                             "centre on the screen: " + missed);
}

void ScenarioRunner::expectScreen(const Words& words)
{
    RgbImage screen;
    std::vector<TextBox> boxes;
    std::optional<std::string> name = pictureName(words);
    // The screen is drawn only once the words have given a picture name, and held only if the
    // drawing succeeded.
    if (name && drawScreenHere(screen, boxes)) {
        holdTaken(screen, *name);
    }
}

}  // namespace host::scenario
