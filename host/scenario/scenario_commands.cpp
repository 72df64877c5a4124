// The commands that drive the gauges, the simulator, the shared block and
// the output.
#include "host/scenario/scenario_runner.h"

#include "host/aircraft/simulator_names.h"
#include "host/common/bounded_log.h"
#include "host/scenario/name_suggestions.h"
#include "host/scenario/picture_path.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

namespace host::scenario {

// ---- Gauges and their routines -------------------------------------------------------------

void ScenarioRunner::gauge(const Words& words)
{
    if (!usage(words, 2, 2, "gauge <name>")) {
        return;
    }
    // The loop both looks for the gauge and gathers the names it passes, so that a miss can
    // suggest the nearest of them. A hit returns before the list is used.
    std::vector<std::string> names;
    for (auto& slot : gauges_) {
        if (slot->name == words[1].text) {
            current_ = slot.get();
            // A non-zero noGaugeSince_ is the line of a gauge command that failed. Clearing it
            // here lets the lines that follow use current_ again.
            noGaugeSince_ = 0;
            return;
        }
        names.push_back(slot->name);
    }
    fail("no gauge named " + quoteText(words[1].text) + " is loaded" +
         didYouMean(words[1].text, names));
    // The lines after it were written for that gauge: none runs on another.
    noGaugeSince_ = line_;
    // current_ still points at the former gauge after a miss, so it alone doesn't say whether a
    // gauge may be used: noGaugeSince_ must be looked at with it. The told flag is reset so that
    // this failure gets a notice of its own, even if an earlier one was already reported.
    noGaugeTold_ = false;
}

void ScenarioRunner::install(const Words& words)
{
    if (!usage(words, 1, 2, "install [argument]")) {
        return;
    }
    // A missing argument counts as 0, while one that is no number leaves the optional empty. The
    // two must stay apart, because only the second is a failure.
    std::optional<int64_t> argument = words.size() == 2 ? parseInteger(words[1].text) : 0;
    if (!argument) {
        fail("install takes a 32-bit number, not " + quoteText(words[1].text));
        // The failure is noted on the gauge only if it is the one the line was meant for and is
        // not installed yet. A gauge installed earlier stays usable after a bad second install,
        // and with noGaugeSince_ set the line belonged to a gauge that was never made current.
        if (current_ != nullptr && !current_->installed && noGaugeSince_ == 0) {
            current_->installFailedAt = line_;
            current_->skipTold = false;
        }
        return;
    }
    if (GaugeSlot* slot = currentGauge()) {
        slot->gauge->install(static_cast<uint32_t>(*argument));
        slot->installed = true;
        // A successful install wipes the note of an earlier failed one. refreshed stays false
        // until the next pass in updateAll sets it, and shown is emptied, so nothing remembered
        // from before this install is carried over.
        slot->installFailedAt = 0;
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
    std::optional<double> passes = 1.0;
    // quantity is asked only when N is written, so a bare update keeps the 1.0 set above. An empty
    // result ends the command before the first pass.
    if (words.size() == 2 && !(passes = quantity(words[1], Quantity::Passes, "update"))) {
        return;
    }
    // stopped_ has to be tested here because updateAll also returns true when the work budget is
    // used up. With N of 0 the loop body is not entered, so a missing gauge isn't reported either.
    for (int64_t pass = 0; pass < static_cast<int64_t>(*passes) && !stopped_; ++pass) {
        if (!updateAll()) {
            noGaugeInstalled();
            return;
        }
    }
}

// Takes one unit, a pass or a click, from the budget of the whole run. With a budget of 3, three
// calls return true and the fourth raises workDone_ to 4 and stops the run; a budget of 0 stops it
// at the first call. A negative budget counts nothing.
bool ScenarioRunner::spend()
{
    if (options_.workBudget >= 0 && ++workDone_ > options_.workBudget) {
        stop("the run has taken all of its " + std::to_string(options_.workBudget) +
             " passes and clicks");
        return false;
    }
    return true;
}

// One pass of the panel: every installed gauge, in the order loaded.
bool ScenarioRunner::updateAll()
{
    // A spent budget returns true, although no gauge was updated, because the callers read false
    // as "no gauge is installed" and would report that as well. A pass costs one unit however many
    // gauges it updates.
    if (!spend()) {
        return true;
    }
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
        // Unlike draw or generate, kill asks for an installed gauge. Afterwards updateAll passes
        // the gauge over until install sets the flag again; its slot stays in gauges_, so it can
        // still be made current by name.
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
    std::optional<VariableValue> value = variableValue(words[1], words[2]);
    if (!value) {
        return;
    }
    // The variable, not the way the value is written, decides which store call is used. An integer
    // is cut to 32 bits, so -1 is stored as 0xFFFFFFFF.
    if (value->variable.integer) {
        variables_.setInteger(value->variable.token, static_cast<uint32_t>(value->integer));
    } else {
        variables_.setFloat(value->variable.token, value->number);
    }
    // The aircraft is told after the store has been written, so that it finds the new value if it
    // reads the variable in response.
    aircraft_.variableWritten(value->variable.token);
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
    // The selection lives in aircraft_, where render, show and the highlight expectation read it
    // back. No gauge is updated by this command.
    aircraft_.select(static_cast<uint32_t>(*id));
}

void ScenarioRunner::advance(const Words& words)
{
    if (!usage(words, 2, 2, "advance <seconds>")) {
        return;
    }
    if (std::optional<double> seconds = quantity(words[1], Quantity::AdvanceSeconds, "advance")) {
        // Only the clock moves. A gauge that watches it sees the whole jump at its next update as
        // one step, which is the difference from run.
        aircraft_.advanceClock(*seconds);
    }
}

// Time passing with the panel running: the clock moves on in steps, and every
// installed gauge is updated after each, so that what watches the clock (the
// chronometer) sees each step.
void ScenarioRunner::runFor(const Words& words)
{
    const char* form = "run <seconds> [every <step>]";
    // Three words lie within the range given to usage, yet they are a step without its value or
    // without "every". That count is therefore refused here, with the same form.
    if (!usage(words, 2, 4, form) || words.size() == 3) {
        if (words.size() == 3) {
            fail(std::string("usage: ") + form);
        }
        return;
    }
    if (words.size() == 4 && words[2].text != "every") {
        fail(std::string("usage: ") + form);
        return;
    }
    std::optional<double> seconds = quantity(words[1], Quantity::RunSeconds, "run");
    std::optional<double> step = 1.0;
    if (!seconds ||
        (words.size() == 4 && !(step = quantity(words[3], Quantity::RunStep, "run ... every")))) {
        return;
    }
    double passes = std::ceil(*seconds / *step);
    // The count is checked before the clock moves, so a refused run changes nothing. Each limit
    // can hold while the product is far too large: 1000000 s in steps of 0.001 s would take
    // 1000000000 passes. A last, partial step counts as a pass, so 10 s every 3 s takes 4.
    if (passes > quantityLimit(Quantity::Passes).most) {
        fail("run " + words[1].text + " every " + numberText(*step) + " s takes " +
             numberText(passes) + " passes, more than " +
             numberText(quantityLimit(Quantity::Passes).most) + ": take a longer step");
        return;
    }
    for (double done = 0; done < *seconds && !stopped_;) {
        // The last step is shortened to what is left: run 2.5 every 1 moves the clock by 1, 1 and
        // 0.5 s. Without this the clock would end past the time asked for.
        double next = std::min(*step, *seconds - done);
        aircraft_.advanceClock(next);
        done += next;
        // The clock moves before the gauges are updated, so with no gauge installed the run ends
        // with its first step already taken.
        if (!updateAll()) {
            noGaugeInstalled();
            return;
        }
    }
}

// ---- Clicks ----------------------------------------------------------------------------------

void ScenarioRunner::click(const Words& words)
{
    // This has to come first, since "click screen 10 20" would otherwise fall to the forms below,
    // which look for an area or a point in the current gauge.
    if (words.size() >= 2 && words[1].text == "screen") {
        clickScreen(words);
        return;
    }
    const char* form = "click <x> <y> | click area <n> | click <area-name>, then [times N]";
    if (!usage(words, 2, 5, form)) {
        return;
    }
    size_t end = words.size();
    int64_t times = 1;
    // end marks where the target's words stop, so the forms below needn't know about a count.
    // "click area 4 times 2" has five words and leaves end at 3. Asking for at least four words
    // keeps one word for the target besides the command itself.
    if (end >= 4 && words[end - 2].text == "times") {
        std::optional<double> count = quantity(words[end - 1], Quantity::Clicks, "click ... times");
        if (!count) {
            return;
        }
        times = static_cast<int64_t>(*count);
        end -= 2;
    }
    GaugeSlot* slot = installedGauge();
    if (slot == nullptr) {
        // The click can't run without an installed gauge, but a name in it can still be looked at,
        // so that a misspelling isn't hidden by the skip. A point has no name to check.
        if (end == 2 || (end == 3 && words[1].text == "area")) {
            checkSkippedName(words[end - 1].text, true);
        }
        return;
    }
    LoadedGauge& gauge = *slot->gauge;
    int record = -1;
    std::string target;
    if (end == 3 && words[1].text == "area") {
        record = findAreaRecord(slot->names, gauge, words[2].text);
        target = "area " + words[2].text;
    } else if (end == 3) {
        std::optional<double> x = quantity(words[1], Quantity::Coordinate, "click x");
        std::optional<double> y =
            x ? quantity(words[2], Quantity::Coordinate, "click y") : std::nullopt;
        if (!x || !y) {
            return;
        }
        record = gauge.findArea(static_cast<int32_t>(*x), static_cast<int32_t>(*y));
        target = "(" + words[1].text + ", " + words[2].text + ")";
        // A missed point is reported here, apart from the common test below, because that one
        // suggests similar names, which make no sense for coordinates.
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
        fail(slot->name + " has no mouse area " + quoteText(target) +
             areaSuggestion(*slot, words[end - 1].text));
        return;
    }
    if (options_.verbose) {
        out_ << "    " << slot->name << " click " << areaName(slot->names, gauge, record) << "\n";
    }
    // The count is compared before spend is called, so the end of the loop costs no extra unit.
    // With "times 0" the target has been looked up and can fail, but no click is sent. The first
    // click refused ends the command, so one mistake gives one failure and not thousands.
    for (int64_t n = 0; n < times && spend(); ++n) {
        if (!gauge.clickArea(static_cast<size_t>(record))) {
            fail(areaName(slot->names, gauge, record) + " of " + slot->name +
                 " takes no click (not a click area, or the list is not registered)");
            return;
        }
    }
}

// ---- The shared block -------------------------------------------------------------------------

bool ScenarioRunner::openBlock()
{
    std::string error;
    // write, wait and expectBlock call this before they touch block_, and give up if it fails, the
    // reason being reported here.
    if (!block_.open(kNdLinkBlockName, kNdLinkBlockSize, error)) {
        fail(error);
        return false;
    }
    return true;
}

void ScenarioRunner::write(const Words& words)
{
    if (!usage(words, 4, 4, "write block <offset> \"<bytes>\"") || words[1].text != "block") {
        // Four words with something other than "block" in second place pass the count, so the form
        // is reported here. Other counts have been dealt with by usage.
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
    // The offset and length are judged before the block is opened, so a refused write leaves the
    // block alone.
    std::string fault = blockWriteFault(static_cast<uint32_t>(*offset), words[3].text.size());
    if (!fault.empty()) {
        fail(fault + ": " + quoteText(words[3].text));
    } else if (openBlock()) {
        block_.write(static_cast<uint32_t>(*offset), words[3].text);
    }
}

void ScenarioRunner::wait(const Words& words)
{
    const char* form = "wait block <offset> \"<bytes>\" [seconds]";
    if (!usage(words, 4, 5, form)) {
        return;
    }
    std::optional<int64_t> offset = parseInteger(words[2].text);
    if (words[1].text != "block" || !offset || *offset < 0) {
        fail(std::string("usage: ") + form);
        return;
    }
    std::optional<double> seconds = 30.0;
    if (words.size() == 5 && !(seconds = quantity(words[4], Quantity::WaitSeconds, "wait block"))) {
        return;
    }
    if (!openBlock()) {
        return;
    }
    using Clock = std::chrono::steady_clock;
    // A steady clock keeps the wait its full length even if the system's time of day is changed
    // meanwhile.
    auto deadline = Clock::now() + std::chrono::duration<double>(*seconds);
    std::string actual;
    for (;;) {
        if (!block_.read(static_cast<uint32_t>(*offset), actual, words[3].text.size())) {
            fail(noBytesAt(*offset, words[3].text.size()));
            return;
        }
        // The read comes before this test, so a wait of 0 s still looks once and bytes that arrive
        // during the last sleep still count. The sleep isn't cut to the time left, so the wait may
        // run about 10 ms over.
        if (actual == words[3].text || Clock::now() >= deadline || !options_.waits) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    check(actual == words[3].text, "block at " + words[2].text + ": waited " +
                                       numberText(*seconds) + " s for " + quoteText(words[3].text) +
                                       ", holds " + quoteText(actual));
}

// ---- Output -----------------------------------------------------------------------------------

void ScenarioRunner::render(const Words& words)
{
    if (words.size() >= 2 && words[1].text == "screen") {
        renderScreen(words);
        return;
    }
    if (!usage(words, 2, 3, "render <file.png> [areas]")) {
        return;
    }
    if (words.size() == 3 && words[2].text != "areas") {
        fail("usage: render <file.png> [areas]; after the file only 'areas' may follow");
        return;
    }
    namespace fs = std::filesystem;
    fs::path path;
    std::string error;
    // With an empty outputDir the path stays empty, and the steps below take that as the sign to
    // draw without making a folder or naming a file.
    if (!options_.outputDir.empty() &&
        !picturePath(options_.outputDir, words[1].text, path, error)) {
        fail(error);
        return;
    }
    GaugeSlot* slot = installedGauge();
    if (slot == nullptr) {
        return;
    }
    if (slot->pictures == nullptr) {
        fail("no picture of " + slot->name + ": " + slot->bitmapError);
        return;
    }
    std::vector<AreaOutline> outlines;
    if (words.size() == 3 || options_.outlineAreas) {
        std::span<const MouseArea> records = slot->gauge->mouseAreaRecords();
        for (size_t index = 0; index < records.size(); ++index) {
            const MouseArea& area = records[index];
            if (area.kind == AreaChild) {
                // Records are numbered from 1 in scenarios and in the calls on the gauge, while
                // the span starts at 0: the entry at index 0 is record 1. Entries of other kinds
                // are left out but keep their numbers.
                int record = static_cast<int>(index) + 1;
                outlines.push_back(AreaOutline{area.x, area.y, area.width, area.height,
                                               areaName(slot->names, *slot->gauge, record)});
            }
        }
    }
    if (!path.empty()) {
        // An error in making the folder is dropped, and the command goes on to writePng, which has
        // a report of its own.
        std::error_code ignored;
        fs::create_directories(path.parent_path(), ignored);
    }
    if (!slot->pictures->writePng(*slot->gauge, aircraft_.selection(), path.string(), outlines,
                                  error)) {
        fail("no picture of " + slot->name + ": " + error);
        return;
    }
    if (!path.empty()) {
        out_ << "wrote " << path.string() << "\n";
    }
}

void ScenarioRunner::show(const Words& words)
{
    GaugeSlot* slot = nullptr;
    if (!usage(words, 1, 1, "show") || (slot = installedGauge()) == nullptr) {
        return;
    }
    LoadedGauge& gauge = *slot->gauge;
    out_ << slot->name << " (" << gauge.name() << ")\n";
    // Elements count from 1, so entry 0 is passed over. Those that are neither text nor icon print
    // nothing.
    for (size_t n = 1; n < gauge.elements().size(); ++n) {
        const ElementHeader& header = *gauge.element(n).element;
        std::string name = elementName(slot->names, n);
        // Short names are padded to 16 characters to line up the columns. Taking the larger length
        // matters because resize would cut a longer name.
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
    // Unquoted words are joined by a single blank, whatever stood between them in the file. A bare
    // echo prints an empty line.
    for (size_t n = 1; n < words.size(); ++n) {
        out_ << (n > 1 ? " " : "") << words[n].text;
    }
    out_ << "\n";
}

}  // namespace host::scenario
