// Loading a gauge module into the session: by its short name from the module
// folder or by a path from the scenario's folder, once a process, with the
// bitmaps that size the host's image records.
#include "host/scenario/scenario_runner.h"

#include "host/common/bounded_log.h"
#include "host/scenario/name_suggestions.h"

#include <filesystem>

namespace host::scenario {

void ScenarioRunner::load(const Words& words)
{
    const char* form = "load mcp | load fmc | load <path> [as <name>]";
    if (!usage(words, 2, 4, form)) {
        return;
    }
    if (words.size() != 2 && words[2].text != "as") {
        fail(std::string("usage: ") + form);
        return;
    }
    if (words.size() == 3 || (words.size() == 4 && words[3].text.empty())) {
        fail("load " + words[1].text + " as: name the gauge after 'as', e.g. as left");
        return;
    }
    namespace fs = std::filesystem;
    const std::string& what = words[1].text;
    const GaugeNames* names = findGaugeNames(what);
    std::string path = what;
    if (names != nullptr) {
        path = gaugeModulePath(*names, options_.moduleDir);
    } else if (!options_.loadsAnyPath) {
        fail("this run loads only mcp and fmc, not " + quoteText(what));
        return;
    } else {
        // A path in a scenario is taken from the scenario's folder, so that it
        // runs alike from any working folder.
        fs::path folder = fs::path(fileName_).parent_path();
        path = folder.empty() || fs::path(what).is_absolute() ? what
                                                              : (folder / what).generic_string();
        // A word near a gauge's short name is a misspelt one, not a file.
        std::error_code missing;
        std::string meant = didYouMean(what, gaugeShortNames());
        if (!meant.empty() && !fs::exists(path, missing)) {
            fail("no gauge called " + quoteText(what) + " and no module file " + path + meant);
            noGaugeSince_ = line_;
            noGaugeTold_ = false;
            return;
        }
    }
    loadSlot(path, words.size() == 4 ? words[3].text : "");
}

GaugeSlot* ScenarioRunner::loadSlot(const std::string& path, const std::string& wanted)
{
    namespace fs = std::filesystem;
    for (auto& other : gauges_) {
        std::error_code failure;
        if (fs::equivalent(other->gauge->path(), path, failure)) {
            stop(path + " is loaded already, as " + other->name +
                 ": a module's records exist once per process, as in the simulator; use 'gauge " +
                 other->name + "' to make it current, or load a copy of the file");
            return nullptr;
        }
        if (!wanted.empty() && other->name == wanted) {
            stop("a gauge named " + wanted + " is loaded already: load this one as another name");
            return nullptr;
        }
    }
    auto slot = std::make_unique<GaugeSlot>();
    slot->gauge = std::make_unique<LoadedGauge>();
    if (!slot->gauge->load(path)) {
        stop(slot->gauge->error());
        return nullptr;
    }
    slot->names = findGaugeNames(slot->gauge->name());
    slot->name = !wanted.empty()          ? wanted
                 : slot->names != nullptr ? slot->names->shortName
                                          : fs::path(path).stem().string();
    for (auto& other : gauges_) {
        if (other->name == slot->name) {
            stop("a gauge named " + slot->name +
                 " is loaded already: load this one with 'as <name>'");
            return nullptr;
        }
    }

    GaugeSlot* raw = slot.get();
    raw->gauge->useVariables(variables_);
    raw->gauge->onKeyEvent = [this](KeyEventId event, uint32_t value) {
        keepFirst(events_, KeyEventSent{event, value}, eventsDropped_, kKeptEvents);
        keepFirst(commandEvents_, KeyEventSent{event, value}, commandEventsDropped_, kKeptEvents);
        aircraft_.apply(event, value);
    };
    // The bitmaps size the host's image records even where nothing is drawn.
    raw->pictures = std::make_unique<GaugePictures>();
    std::string folder = raw->names != nullptr ? raw->names->resourceFolder : "";
    if (raw->pictures->loadBitmaps(path, options_.resourceDir, folder, raw->bitmapError)) {
        raw->gauge->bitmapSizes = raw->pictures->bitmapSizes();
    } else {
        raw->pictures.reset();
    }
    gauges_.push_back(std::move(slot));
    current_ = raw;
    noGaugeSince_ = 0;
    if (options_.verbose) {
        out_ << "    loaded " << raw->gauge->name() << " from " << path << "\n";
    }
    return raw;
}

}  // namespace host::scenario
