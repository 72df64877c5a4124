#include "host/gauge_names.h"
#include "host/gauge_pictures.h"
#include "host/scenario.h"
#include "host/scenario_words.h"
#include "host/shared_block_view.h"
#include "host/simulated_aircraft.h"
#include "host/simulator_names.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace host {

namespace {

using Words = std::vector<Word>;

// What one element shows, to print what a command changed.
struct ElementView {
    std::string text;
    uint32_t state;
    Highlight highlight;
    bool operator==(const ElementView&) const = default;
};

struct GaugeSlot {
    std::string name;
    const GaugeNames* names = nullptr;
    std::unique_ptr<LoadedGauge> gauge;
    std::unique_ptr<GaugePictures> pictures;
    std::string bitmapError;
    bool installed = false;
    bool refreshed = false;        // updated since install: its texts are worth printing
    size_t faultsSeen = 0;
    std::vector<ElementView> shown;
};

std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

std::string numberText(double value)
{
    std::ostringstream text;
    text.precision(17);
    text << value;
    return text.str();
}

std::string eventText(const KeyEventSent& sent)
{
    return sent.value == 0 ? hex(sent.event) : hex(sent.event) + "=" + hex(sent.value);
}

std::string eventList(const std::vector<KeyEventSent>& events)
{
    if (events.empty()) {
        return "none";
    }
    std::string text;
    for (const KeyEventSent& sent : events) {
        text += (text.empty() ? "" : " ") + eventText(sent);
    }
    return text;
}

std::string highlightText(Highlight highlight)
{
    return highlight.any() ? std::to_string(highlight.first) + " " + std::to_string(highlight.last)
                           : "none";
}

bool closeEnough(double actual, double expected)
{
    if (std::isnan(expected)) {
        return std::isnan(actual);
    }
    if (actual == expected) {
        return std::signbit(actual) == std::signbit(expected) || actual != 0.0;
    }
    return std::fabs(actual - expected) <= 1e-9 * std::max(1.0, std::fabs(expected));
}

class ScenarioRunner {
public:
    ScenarioRunner(const std::string& fileName, const ScenarioOptions& options, std::ostream& out)
        : fileName_(fileName), options_(options), out_(out)
    {
    }

    ScenarioResult run(const std::string& text);

private:
    struct Command {
        const char* name;
        void (ScenarioRunner::*run)(const Words& words);
    };
    static const Command kCommands[];
    static const Command kExpectations[];

    void runLine(const std::string& line);
    void reportFaults();
    void printChanges();

    void fail(const std::string& message);
    void stop(const std::string& message);
    void check(bool ok, const std::string& message);
    bool usage(const Words& words, size_t least, size_t most, const char* form);
    GaugeSlot* currentGauge();
    GaugeSlot* installedGauge();
    bool element(const Words& words, size_t at, GaugeSlot*& slot, int& number);
    bool openBlock();
    std::vector<ElementView> viewOf(GaugeSlot& slot);

    void load(const Words& words);
    void gauge(const Words& words);
    void install(const Words& words);
    void query(const Words& words);
    void initialize(const Words& words);
    void update(const Words& words);
    void generate(const Words& words);
    void draw(const Words& words);
    void kill(const Words& words);
    void set(const Words& words);
    void select(const Words& words);
    void advance(const Words& words);
    void runFor(const Words& words);
    bool updateAll();
    void click(const Words& words);
    void expect(const Words& words);
    void write(const Words& words);
    void wait(const Words& words);
    void render(const Words& words);
    void show(const Words& words);
    void echo(const Words& words);

    void expectText(const Words& words);
    void expectHighlight(const Words& words);
    void expectState(const Words& words);
    void expectResult(const Words& words);
    void expectEvents(const Words& words);
    void expectSelection(const Words& words);
    void expectVariable(const Words& words);
    void expectArea(const Words& words);
    void expectBlock(const Words& words);

    std::string fileName_;
    int line_ = 0;
    ScenarioOptions options_;
    std::ostream& out_;
    ScenarioResult result_;
    bool stopped_ = false;

    Variables variables_;
    SimulatedAircraft aircraft_{variables_};
    std::vector<std::unique_ptr<GaugeSlot>> gauges_;
    GaugeSlot* current_ = nullptr;
    std::vector<KeyEventSent> events_;         // since the last `expect events`
    std::vector<KeyEventSent> commandEvents_;  // sent during the command now running
    size_t unknownEventsSeen_ = 0;
    SharedBlockView block_;
};

const ScenarioRunner::Command ScenarioRunner::kCommands[] = {
    {"load", &ScenarioRunner::load},
    {"gauge", &ScenarioRunner::gauge},
    {"install", &ScenarioRunner::install},
    {"query", &ScenarioRunner::query},
    {"initialize", &ScenarioRunner::initialize},
    {"update", &ScenarioRunner::update},
    {"generate", &ScenarioRunner::generate},
    {"draw", &ScenarioRunner::draw},
    {"kill", &ScenarioRunner::kill},
    {"set", &ScenarioRunner::set},
    {"select", &ScenarioRunner::select},
    {"advance", &ScenarioRunner::advance},
    {"run", &ScenarioRunner::runFor},
    {"click", &ScenarioRunner::click},
    {"expect", &ScenarioRunner::expect},
    {"write", &ScenarioRunner::write},
    {"wait", &ScenarioRunner::wait},
    {"render", &ScenarioRunner::render},
    {"show", &ScenarioRunner::show},
    {"echo", &ScenarioRunner::echo},
};

const ScenarioRunner::Command ScenarioRunner::kExpectations[] = {
    {"text", &ScenarioRunner::expectText},
    {"highlight", &ScenarioRunner::expectHighlight},
    {"state", &ScenarioRunner::expectState},
    {"result", &ScenarioRunner::expectResult},
    {"events", &ScenarioRunner::expectEvents},
    {"selection", &ScenarioRunner::expectSelection},
    {"variable", &ScenarioRunner::expectVariable},
    {"area", &ScenarioRunner::expectArea},
    {"block", &ScenarioRunner::expectBlock},
};

// ---- Running ---------------------------------------------------------------------------

ScenarioResult ScenarioRunner::run(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    while (!stopped_ && std::getline(lines, line)) {
        ++line_;
        runLine(line);
    }
    out_ << result_.passed << " passed, " << result_.failed << " failed\n";
    return result_;
}

void ScenarioRunner::runLine(const std::string& line)
{
    Words words;
    std::string error;
    if (!splitWords(line, words, error)) {
        fail(error);
        return;
    }
    if (words.empty()) {
        return;
    }
    if (options_.verbose) {
        out_ << (current_ != nullptr ? current_->name : "host") << "> " << line << "\n";
    }
    commandEvents_.clear();
    bool known = false;
    for (const Command& command : kCommands) {
        if (words[0].text == command.name && !words[0].quoted) {
            (this->*command.run)(words);
            known = true;
            break;
        }
    }
    if (!known) {
        fail("unknown command " + quoteText(words[0].text));
    }
    reportFaults();
    if (options_.verbose) {
        printChanges();
    }
}

void ScenarioRunner::reportFaults()
{
    for (auto& slot : gauges_) {
        for (; slot->faultsSeen < slot->gauge->faults.size(); ++slot->faultsSeen) {
            fail(slot->name + ": " + slot->gauge->faults[slot->faultsSeen]);
        }
    }
    for (; unknownEventsSeen_ < aircraft_.unknownEvents.size(); ++unknownEventsSeen_) {
        fail("the simulated aircraft knows no event " +
             hex(aircraft_.unknownEvents[unknownEventsSeen_].event));
    }
}

void ScenarioRunner::printChanges()
{
    // A run of one event, as a held key sends it, prints as one line.
    for (size_t n = 0; n < commandEvents_.size();) {
        size_t run = 1;
        while (n + run < commandEvents_.size() && commandEvents_[n + run] == commandEvents_[n]) {
            ++run;
        }
        out_ << "    event " << eventText(commandEvents_[n]) << "  "
             << keyEventName(commandEvents_[n].event);
        if (run > 1) {
            out_ << "  (" << run << " times)";
        }
        out_ << "\n";
        n += run;
    }
    for (auto& slot : gauges_) {
        if (!slot->installed || !slot->refreshed) {
            continue;
        }
        std::vector<ElementView> views = viewOf(*slot);
        for (size_t n = 1; n < views.size(); ++n) {
            if (n < slot->shown.size() && slot->shown[n] == views[n]) {
                continue;
            }
            const ElementHeader& header = *slot->gauge->element(n).element;
            std::string name = elementName(slot->names, n);
            if (header.kind == KindString) {
                out_ << "    " << slot->name << " " << name << ": " << quoteText(views[n].text);
                if (views[n].highlight.any()) {
                    out_ << " highlight " << highlightText(views[n].highlight);
                }
                out_ << "\n";
            } else if (header.kind == KindIcon) {
                out_ << "    " << slot->name << " " << name << ": state " << views[n].state << "\n";
            }
        }
        slot->shown = std::move(views);
    }
}

std::vector<ElementView> ScenarioRunner::viewOf(GaugeSlot& slot)
{
    std::vector<ElementView> views;
    for (size_t n = 0; n < slot.gauge->elements().size(); ++n) {
        views.push_back(ElementView{slot.gauge->text(n), slot.gauge->iconState(n),
                                    slot.gauge->highlight(n, aircraft_.selection())});
    }
    return views;
}

// ---- Reporting -----------------------------------------------------------------------------

void ScenarioRunner::fail(const std::string& message)
{
    ++result_.failed;
    out_ << fileName_ << ":" << line_ << ": " << message << "\n";
}

void ScenarioRunner::stop(const std::string& message)
{
    fail(message + "; the rest of the scenario is skipped");
    stopped_ = true;
}

void ScenarioRunner::check(bool ok, const std::string& message)
{
    if (ok) {
        ++result_.passed;
    } else {
        fail(message);
    }
}

bool ScenarioRunner::usage(const Words& words, size_t least, size_t most, const char* form)
{
    if (words.size() < least || words.size() > most) {
        fail(std::string("usage: ") + form);
        return false;
    }
    return true;
}

GaugeSlot* ScenarioRunner::currentGauge()
{
    if (current_ == nullptr) {
        fail("no gauge is loaded");
    }
    return current_;
}

GaugeSlot* ScenarioRunner::installedGauge()
{
    GaugeSlot* slot = currentGauge();
    if (slot != nullptr && !slot->installed) {
        fail(slot->name + " is not installed");
        return nullptr;
    }
    return slot;
}

bool ScenarioRunner::element(const Words& words, size_t at, GaugeSlot*& slot, int& number)
{
    slot = installedGauge();
    if (slot == nullptr) {
        return false;
    }
    number = findElement(slot->names, words[at].text);
    if (number < 0 || static_cast<size_t>(number) >= slot->gauge->elements().size()) {
        fail(slot->name + " has no element " + quoteText(words[at].text));
        return false;
    }
    return true;
}

// ---- Gauges and their routines -------------------------------------------------------------

void ScenarioRunner::load(const Words& words)
{
    if (!usage(words, 2, 4, "load mcp | load fmc | load <path> [as <name>]")) {
        return;
    }
    if (words.size() != 2 && words[2].text != "as") {
        fail("usage: load mcp | load fmc | load <path> [as <name>]");
        return;
    }
    namespace fs = std::filesystem;
    const std::string& what = words[1].text;
    const GaugeNames* names = findGaugeNames(what);
    std::string path = what;
    if (names != nullptr) {
        std::string file = std::string(names->gaugeName) + options_.moduleSuffix;
        std::string inFolder = options_.moduleDir + "/" + names->resourceFolder + "/" + file;
        path = fs::exists(options_.moduleDir + "/" + file) ? options_.moduleDir + "/" + file
                                                           : inFolder;
    }
    auto slot = std::make_unique<GaugeSlot>();
    slot->gauge = std::make_unique<LoadedGauge>();
    if (!slot->gauge->load(path)) {
        stop(slot->gauge->error());
        return;
    }
    slot->names = findGaugeNames(slot->gauge->name());
    slot->name = words.size() == 4 ? words[3].text
                 : slot->names != nullptr ? slot->names->shortName
                                          : fs::path(path).stem().string();
    for (auto& other : gauges_) {
        if (other->name == slot->name) {
            stop("a gauge named " + slot->name + " is loaded already");
            return;
        }
    }

    GaugeSlot* raw = slot.get();
    raw->gauge->useVariables(variables_);
    raw->gauge->onKeyEvent = [this](KeyEventId event, uint32_t value) {
        events_.push_back(KeyEventSent{event, value});
        commandEvents_.push_back(KeyEventSent{event, value});
        aircraft_.apply(event, value);
    };
    // The bitmaps size the host's image records even where nothing is drawn.
    raw->pictures = std::make_unique<GaugePictures>();
    std::string folder = raw->names != nullptr ? raw->names->resourceFolder : "";
    if (raw->pictures->loadBitmaps(path, options_.resourceDir, folder, raw->bitmapError)) {
        GaugePictures* pictures = raw->pictures.get();
        raw->gauge->bitmapSize = [pictures](int32_t id) { return pictures->bitmapSize(id); };
    } else {
        raw->pictures.reset();
    }
    gauges_.push_back(std::move(slot));
    current_ = raw;
    if (options_.verbose) {
        out_ << "    loaded " << raw->gauge->name() << " from " << path << "\n";
    }
}

void ScenarioRunner::gauge(const Words& words)
{
    if (!usage(words, 2, 2, "gauge <name>")) {
        return;
    }
    for (auto& slot : gauges_) {
        if (slot->name == words[1].text) {
            current_ = slot.get();
            return;
        }
    }
    fail("no gauge named " + quoteText(words[1].text) + " is loaded");
}

void ScenarioRunner::install(const Words& words)
{
    if (!usage(words, 1, 2, "install [argument]")) {
        return;
    }
    std::optional<int64_t> argument = words.size() == 2 ? parseInteger(words[1].text) : 0;
    if (!argument) {
        fail("install takes a 32-bit number, not " + quoteText(words[1].text));
        return;
    }
    if (GaugeSlot* slot = currentGauge()) {
        slot->gauge->install(static_cast<uint32_t>(*argument));
        slot->installed = true;
        slot->refreshed = false;
        slot->shown.clear();
    }
}

void ScenarioRunner::query(const Words& words)
{
    if (usage(words, 1, 1, "query")) {
        if (GaugeSlot* slot = currentGauge()) {
            slot->gauge->query();
        }
    }
}

void ScenarioRunner::initialize(const Words& words)
{
    if (usage(words, 1, 1, "initialize")) {
        if (GaugeSlot* slot = currentGauge()) {
            slot->gauge->initialize();
        }
    }
}

void ScenarioRunner::update(const Words& words)
{
    if (!usage(words, 1, 2, "update [N]")) {
        return;
    }
    std::optional<int64_t> passes = words.size() == 2 ? parseInteger(words[1].text) : 1;
    if (!passes || *passes < 0) {
        fail("update takes a count of passes, not " + quoteText(words[1].text));
        return;
    }
    for (int64_t pass = 0; pass < *passes; ++pass) {
        if (!updateAll()) {
            fail("no gauge is installed");
            return;
        }
    }
}

// One pass of the panel: every installed gauge, in the order loaded.
bool ScenarioRunner::updateAll()
{
    bool any = false;
    for (auto& slot : gauges_) {
        if (slot->installed) {
            slot->gauge->update();
            slot->refreshed = true;
            any = true;
        }
    }
    return any;
}

void ScenarioRunner::generate(const Words& words)
{
    if (!usage(words, 2, 2, "generate <phase>")) {
        return;
    }
    std::optional<int64_t> phase = parseInteger(words[1].text);
    if (!phase) {
        fail("generate takes a 32-bit phase number, not " + quoteText(words[1].text));
    } else if (GaugeSlot* slot = currentGauge()) {
        slot->gauge->generate(static_cast<uint32_t>(*phase));
    }
}

void ScenarioRunner::draw(const Words& words)
{
    if (usage(words, 1, 1, "draw")) {
        if (GaugeSlot* slot = currentGauge()) {
            slot->gauge->draw();
        }
    }
}

void ScenarioRunner::kill(const Words& words)
{
    if (usage(words, 1, 1, "kill")) {
        if (GaugeSlot* slot = installedGauge()) {
            slot->gauge->kill();
            slot->installed = false;
        }
    }
}

// ---- The simulator ----------------------------------------------------------------------------

void ScenarioRunner::set(const Words& words)
{
    if (!usage(words, 3, 3, "set <variable> <value>")) {
        return;
    }
    std::optional<VariableInfo> variable = findVariable(words[1].text);
    if (!variable) {
        fail("no variable " + quoteText(words[1].text));
        return;
    }
    if (variable->integer) {
        std::optional<int64_t> value = parseInteger(words[2].text);
        if (!value) {
            fail("variable " + words[1].text + " holds an integer, not " + quoteText(words[2].text));
            return;
        }
        variables_.setInteger(variable->token, static_cast<uint32_t>(*value));
    } else {
        std::optional<double> value = parseNumber(words[2].text);
        if (!value) {
            fail("variable " + words[1].text + " holds a number, not " + quoteText(words[2].text));
            return;
        }
        variables_.setFloat(variable->token, *value);
    }
    aircraft_.variableWritten(variable->token);
}

void ScenarioRunner::select(const Words& words)
{
    if (!usage(words, 2, 2, "select <id>")) {
        return;
    }
    std::optional<int64_t> id = parseInteger(words[1].text);
    if (!id) {
        fail("select takes a selection id, not " + quoteText(words[1].text));
        return;
    }
    aircraft_.select(static_cast<uint32_t>(*id));
}

void ScenarioRunner::advance(const Words& words)
{
    if (!usage(words, 2, 2, "advance <seconds>")) {
        return;
    }
    std::optional<double> seconds = parseNumber(words[1].text);
    if (!seconds) {
        fail("advance takes seconds, not " + quoteText(words[1].text));
        return;
    }
    aircraft_.advanceClock(*seconds);
}

// Time passing with the panel running: the clock moves on in steps, and every
// installed gauge is updated after each, so that what watches the clock (the
// chronometer) sees each step.
void ScenarioRunner::runFor(const Words& words)
{
    const char* form = "run <seconds> [every <step>]";
    if (!usage(words, 2, 4, form) || words.size() == 3) {
        if (words.size() == 3) {
            fail(std::string("usage: ") + form);
        }
        return;
    }
    std::optional<double> seconds = parseNumber(words[1].text);
    std::optional<double> step = words.size() == 4 ? parseNumber(words[3].text) : 1.0;
    if (!seconds || *seconds < 0 || !step || !(*step > 0) ||
        (words.size() == 4 && words[2].text != "every")) {
        fail(std::string("usage: ") + form);
        return;
    }
    for (double done = 0; done < *seconds;) {
        double next = std::min(*step, *seconds - done);
        aircraft_.advanceClock(next);
        done += next;
        if (!updateAll()) {
            fail("no gauge is installed");
            return;
        }
    }
}

// ---- Clicks ----------------------------------------------------------------------------------

void ScenarioRunner::click(const Words& words)
{
    const char* form = "click <x> <y> | click area <n> | click <area-name>, then [times N]";
    if (!usage(words, 2, 5, form)) {
        return;
    }
    size_t end = words.size();
    int64_t times = 1;
    if (end >= 4 && words[end - 2].text == "times") {
        std::optional<int64_t> count = parseInteger(words[end - 1].text);
        if (!count || *count < 0) {
            fail("times takes a count, not " + quoteText(words[end - 1].text));
            return;
        }
        times = *count;
        end -= 2;
    }
    GaugeSlot* slot = installedGauge();
    if (slot == nullptr) {
        return;
    }
    LoadedGauge& gauge = *slot->gauge;
    int record = -1;
    std::string target;
    if (end == 3 && words[1].text == "area") {
        record = findAreaRecord(slot->names, gauge, words[2].text);
        target = "area " + words[2].text;
    } else if (end == 3) {
        std::optional<int64_t> x = parseInteger(words[1].text);
        std::optional<int64_t> y = parseInteger(words[2].text);
        if (!x || !y) {
            fail(std::string("usage: ") + form);
            return;
        }
        record = gauge.findArea(static_cast<int32_t>(*x), static_cast<int32_t>(*y));
        target = "(" + words[1].text + ", " + words[2].text + ")";
        if (record < 0) {
            fail("no mouse area of " + slot->name + " takes a click at " + target);
            return;
        }
    } else if (end == 2) {
        record = findAreaRecord(slot->names, gauge, words[1].text);
        target = words[1].text;
    } else {
        fail(std::string("usage: ") + form);
        return;
    }
    if (record < 0) {
        fail(slot->name + " has no mouse area " + quoteText(target));
        return;
    }
    if (options_.verbose) {
        out_ << "    " << slot->name << " click " << areaName(slot->names, gauge, record) << "\n";
    }
    for (int64_t n = 0; n < times; ++n) {
        if (!gauge.clickArea(static_cast<size_t>(record))) {
            fail(areaName(slot->names, gauge, record) + " of " + slot->name +
                 " takes no click (not a click area, or the list is not registered)");
            return;
        }
    }
}

// ---- Expectations --------------------------------------------------------------------------------

void ScenarioRunner::expect(const Words& words)
{
    if (words.size() < 2) {
        fail("usage: expect text|highlight|state|result|events|selection|variable|area|block ...");
        return;
    }
    for (const Command& expectation : kExpectations) {
        if (words[1].text == expectation.name) {
            (this->*expectation.run)(words);
            return;
        }
    }
    fail("nothing to expect called " + quoteText(words[1].text));
}

void ScenarioRunner::expectText(const Words& words)
{
    GaugeSlot* slot = nullptr;
    int number = 0;
    if (!usage(words, 4, 4, "expect text <element> \"<text>\"") || !element(words, 2, slot, number)) {
        return;
    }
    if (slot->gauge->element(number).element->kind != KindString) {
        fail(words[2].text + " is not a text box");
        return;
    }
    std::string actual = slot->gauge->text(number);
    check(actual == words[3].text, "text of " + words[2].text + ": expected " +
                                       quoteText(words[3].text) + ", shown " + quoteText(actual));
}

void ScenarioRunner::expectHighlight(const Words& words)
{
    GaugeSlot* slot = nullptr;
    int number = 0;
    const char* form = "expect highlight <element> <first> <last> | expect highlight <element> none";
    if (!usage(words, 4, 5, form) || !element(words, 2, slot, number)) {
        return;
    }
    Highlight expected = kNoHighlight;
    if (words.size() == 5) {
        std::optional<int64_t> first = parseInteger(words[3].text);
        std::optional<int64_t> last = parseInteger(words[4].text);
        if (!first || !last) {
            fail(std::string("usage: ") + form);
            return;
        }
        expected = Highlight{static_cast<int>(*first), static_cast<int>(*last)};
    } else if (words[3].text != "none") {
        fail(std::string("usage: ") + form);
        return;
    }
    Highlight actual = slot->gauge->highlight(number, aircraft_.selection());
    if (!expected.any()) {
        expected = kNoHighlight;
    }
    check(actual == expected, "highlight of " + words[2].text + ": expected " +
                                  highlightText(expected) + ", shown " + highlightText(actual));
}

void ScenarioRunner::expectState(const Words& words)
{
    GaugeSlot* slot = nullptr;
    int number = 0;
    if (!usage(words, 4, 4, "expect state <element> <k>") || !element(words, 2, slot, number)) {
        return;
    }
    std::optional<int64_t> expected = parseInteger(words[3].text);
    if (!expected) {
        fail("usage: expect state <element> <k>");
        return;
    }
    if (slot->gauge->element(number).element->kind != KindIcon) {
        fail(words[2].text + " is not an icon");
        return;
    }
    uint32_t actual = slot->gauge->iconState(number);
    check(actual == *expected, "state of " + words[2].text + ": expected " + words[3].text +
                                   ", shown " + std::to_string(actual));
}

void ScenarioRunner::expectResult(const Words& words)
{
    GaugeSlot* slot = nullptr;
    int number = 0;
    if (!usage(words, 4, 4, "expect result <element> <value>") || !element(words, 2, slot, number)) {
        return;
    }
    std::optional<double> expected = parseNumber(words[3].text);
    if (!expected) {
        fail("usage: expect result <element> <value>");
        return;
    }
    double actual = slot->gauge->element(number).lastResult;
    check(closeEnough(actual, *expected), "result of " + words[2].text + ": expected " +
                                              words[3].text + ", returned " + numberText(actual));
}

void ScenarioRunner::expectEvents(const Words& words)
{
    std::vector<KeyEventSent> expected;
    bool none = words.size() == 3 && words[2].text == "none";
    for (size_t n = 2; n < words.size() && !none; ++n) {
        const std::string& text = words[n].text;
        size_t equals = text.find('=');
        std::optional<int64_t> event = parseInteger(text.substr(0, equals));
        std::optional<int64_t> value =
            equals == std::string::npos ? 0 : parseInteger(text.substr(equals + 1));
        if (!event || !value) {
            fail("usage: expect events [<event>[=<value>] ...] | expect events none; bad " +
                 quoteText(text));
            events_.clear();
            return;
        }
        expected.push_back(
            KeyEventSent{static_cast<uint32_t>(*event), static_cast<uint32_t>(*value)});
    }
    check(events_ == expected,
          "events: expected " + eventList(expected) + ", sent " + eventList(events_));
    events_.clear();
}

void ScenarioRunner::expectSelection(const Words& words)
{
    if (!usage(words, 3, 3, "expect selection <id>")) {
        return;
    }
    std::optional<int64_t> expected = parseInteger(words[2].text);
    if (!expected) {
        fail("usage: expect selection <id>");
        return;
    }
    check(aircraft_.selection() == *expected,
          "simulator selection: expected " + words[2].text + ", found " +
              std::to_string(aircraft_.selection()));
}

void ScenarioRunner::expectVariable(const Words& words)
{
    if (!usage(words, 4, 4, "expect variable <variable> <value>")) {
        return;
    }
    std::optional<VariableInfo> variable = findVariable(words[2].text);
    if (!variable) {
        fail("no variable " + quoteText(words[2].text));
        return;
    }
    if (variable->integer) {
        std::optional<int64_t> expected = parseInteger(words[3].text);
        if (!expected) {
            fail("variable " + words[2].text + " holds an integer, not " + quoteText(words[3].text));
            return;
        }
        uint32_t actual = variables_.getInteger(variable->token);
        check(actual == static_cast<uint32_t>(*expected),
              "variable " + words[2].text + ": expected " + words[3].text + ", holds " + hex(actual));
    } else {
        std::optional<double> expected = parseNumber(words[3].text);
        if (!expected) {
            fail("variable " + words[2].text + " holds a number, not " + quoteText(words[3].text));
            return;
        }
        double actual = variables_.getFloat(variable->token);
        check(closeEnough(actual, *expected), "variable " + words[2].text + ": expected " +
                                                  words[3].text + ", holds " + numberText(actual));
    }
}

void ScenarioRunner::expectArea(const Words& words)
{
    const char* form = "expect area <x> <y> <area> | expect area <x> <y> none";
    if (!usage(words, 5, 5, form)) {
        return;
    }
    GaugeSlot* slot = installedGauge();
    std::optional<int64_t> x = parseInteger(words[2].text);
    std::optional<int64_t> y = parseInteger(words[3].text);
    if (slot == nullptr || !x || !y) {
        if (slot != nullptr) {
            fail(std::string("usage: ") + form);
        }
        return;
    }
    LoadedGauge& gauge = *slot->gauge;
    int expected = -1;
    if (words[4].text != "none") {
        expected = findAreaRecord(slot->names, gauge, words[4].text);
        if (expected < 0) {
            fail(slot->name + " has no mouse area " + quoteText(words[4].text));
            return;
        }
    }
    int actual = gauge.findArea(static_cast<int32_t>(*x), static_cast<int32_t>(*y));
    auto describe = [&](int record) {
        return record < 0 ? std::string("none") : areaName(slot->names, gauge, record);
    };
    check(actual == expected, "click at (" + words[2].text + ", " + words[3].text +
                                  "): expected " + describe(expected) + ", taken by " +
                                  describe(actual));
}

bool ScenarioRunner::openBlock()
{
    std::string error;
    if (!block_.open(kNdLinkBlockName, kNdLinkBlockSize, error)) {
        fail(error);
        return false;
    }
    return true;
}

void ScenarioRunner::expectBlock(const Words& words)
{
    if (!usage(words, 4, 4, "expect block <offset> \"<bytes>\"")) {
        return;
    }
    std::optional<int64_t> offset = parseInteger(words[2].text);
    if (!offset || *offset < 0) {
        fail("usage: expect block <offset> \"<bytes>\"");
        return;
    }
    if (!openBlock()) {
        return;
    }
    std::string actual;
    if (!block_.read(static_cast<uint32_t>(*offset), actual, words[3].text.size())) {
        fail("the block has no " + std::to_string(words[3].text.size()) + " bytes at offset " +
             words[2].text);
        return;
    }
    check(actual == words[3].text, "block at " + words[2].text + ": expected " +
                                       quoteText(words[3].text) + ", holds " + quoteText(actual));
}

void ScenarioRunner::write(const Words& words)
{
    if (!usage(words, 4, 4, "write block <offset> \"<bytes>\"") || words[1].text != "block") {
        if (words.size() == 4) {
            fail("usage: write block <offset> \"<bytes>\"");
        }
        return;
    }
    std::optional<int64_t> offset = parseInteger(words[2].text);
    if (!offset || *offset < 0) {
        fail("usage: write block <offset> \"<bytes>\"");
        return;
    }
    if (openBlock() && !block_.write(static_cast<uint32_t>(*offset), words[3].text)) {
        fail("the block has no room for " + std::to_string(words[3].text.size()) +
             " bytes at offset " + words[2].text);
    }
}

void ScenarioRunner::wait(const Words& words)
{
    const char* form = "wait block <offset> \"<bytes>\" [seconds]";
    if (!usage(words, 4, 5, form)) {
        return;
    }
    std::optional<int64_t> offset = parseInteger(words[2].text);
    std::optional<double> seconds = words.size() == 5 ? parseNumber(words[4].text) : 30.0;
    if (words[1].text != "block" || !offset || *offset < 0 || !seconds) {
        fail(std::string("usage: ") + form);
        return;
    }
    if (!openBlock()) {
        return;
    }
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::duration<double>(*seconds);
    std::string actual;
    for (;;) {
        if (!block_.read(static_cast<uint32_t>(*offset), actual, words[3].text.size())) {
            fail("the block has no " + std::to_string(words[3].text.size()) +
                 " bytes at offset " + words[2].text);
            return;
        }
        if (actual == words[3].text || Clock::now() >= deadline) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    check(actual == words[3].text, "block at " + words[2].text + ": waited " + numberText(*seconds) +
                                       " s for " + quoteText(words[3].text) + ", holds " +
                                       quoteText(actual));
}

// ---- Output --------------------------------------------------------------------------------------

void ScenarioRunner::render(const Words& words)
{
    if (!usage(words, 2, 2, "render <file.png>")) {
        return;
    }
    GaugeSlot* slot = installedGauge();
    if (slot == nullptr) {
        return;
    }
    if (!GaugePictures::available()) {
        out_ << "render " << words[1].text << ": skipped, this build of the host has no renderer\n";
        return;
    }
    if (slot->pictures == nullptr) {
        fail("no picture of " + slot->name + ": " + slot->bitmapError);
        return;
    }
    namespace fs = std::filesystem;
    fs::path path = fs::path(words[1].text).is_absolute()
                        ? fs::path(words[1].text)
                        : fs::path(options_.outputDir) / words[1].text;
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    std::string error;
    if (!slot->pictures->writePng(*slot->gauge, aircraft_.selection(), path.string(), error)) {
        fail("no picture of " + slot->name + ": " + error);
        return;
    }
    out_ << "wrote " << path.string() << "\n";
}

void ScenarioRunner::show(const Words& words)
{
    GaugeSlot* slot = nullptr;
    if (!usage(words, 1, 1, "show") || (slot = installedGauge()) == nullptr) {
        return;
    }
    LoadedGauge& gauge = *slot->gauge;
    out_ << slot->name << " (" << gauge.name() << ")\n";
    for (size_t n = 1; n < gauge.elements().size(); ++n) {
        const ElementHeader& header = *gauge.element(n).element;
        std::string name = elementName(slot->names, n);
        name.resize(std::max<size_t>(name.size(), 16), ' ');
        if (header.kind == KindString) {
            Highlight highlight = gauge.highlight(n, aircraft_.selection());
            out_ << "  " << name << " " << quoteText(gauge.text(n));
            if (highlight.any()) {
                out_ << "  highlight " << highlightText(highlight);
            }
            out_ << "\n";
        } else if (header.kind == KindIcon) {
            out_ << "  " << name << " state " << gauge.iconState(n) << "\n";
        }
    }
}

void ScenarioRunner::echo(const Words& words)
{
    for (size_t n = 1; n < words.size(); ++n) {
        out_ << (n > 1 ? " " : "") << words[n].text;
    }
    out_ << "\n";
}

}  // namespace

ScenarioResult runScenarioText(const std::string& fileName, const std::string& text,
                               const ScenarioOptions& options, std::ostream& out)
{
    ScenarioRunner runner(fileName, options, out);
    return runner.run(text);
}

ScenarioResult runScenarioFile(const std::string& path, const ScenarioOptions& options,
                               std::ostream& out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        out << path << ": cannot read the scenario\n0 passed, 1 failed\n";
        return ScenarioResult{0, 1};
    }
    std::ostringstream text;
    text << file.rdbuf();
    return runScenarioText(path, text.str(), options, out);
}

}  // namespace host
