// Running a scenario: line by line, each command dispatched by name, with
// every failure and every fault the host noticed reported as file:line.
#include "host/scenario_runner.h"

#include "host/simulator_names.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace host::scenario {

// No padding: 65664 gives 0x10080. The longest result, ten characters and the terminator, fits the
// buffer.
std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Seventeen significant digits tell any two doubles apart, at the price of 0.1 printing as
// 0.10000000000000001.
std::string numberText(double value)
{
    std::ostringstream text;
    text.precision(17);
    text << value;
    return text.str();
}

// An event sent with value 0 shows its number alone, so a value in the text is always a nonzero
// one.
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
    // NaN equals nothing, itself included, so an expected NaN needs its own test.
    if (std::isnan(expected)) {
        return std::isnan(actual);
    }
    if (actual == expected) {
        // == holds for 0.0 and -0.0, which are told apart here: when the signs differ, equal
        // values can only be zeros, and the result is false.
        return std::signbit(actual) == std::signbit(expected) || actual != 0.0;
    }
    // The tolerance grows with the expected value but not below that for 1: 0.00025 for 250000,
    // and 1e-9 for 0.5.
    return std::fabs(actual - expected) <= 1e-9 * std::max(1.0, std::fabs(expected));
}
// runLine searches this table by the first word and passes the method all the words, the command's
// own name included. The run command goes to runFor, since run is the loop over a whole scenario.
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

// ---- Running ---------------------------------------------------------------------------

ScenarioResult ScenarioRunner::run(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    // stopped_ is tested before a line is read, so the line that stops the scenario is the last
    // one counted. Blank lines and comments count too, which keeps line_ equal to the line in the
    // file.
    while (!stopped_ && std::getline(lines, line)) {
        ++line_;
        runLine(line);
    }
    out_ << result_.passed << " passed, " << result_.failed << " failed\n";
    return result_;
}

// Runs one more line in the same state and numbering, without the summary and without looking at
// stopped_.
void ScenarioRunner::runOne(const std::string& line)
{
    ++line_;
    runLine(line);
}

void ScenarioRunner::runLine(const std::string& line)
{
    // Cleared before anything can return, so a blank or unreadable line does not keep the failures
    // of the one before.
    lineFailures_.clear();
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
    // Emptied before the command is dispatched, so that printChanges does not print the events of
    // an earlier one.
    commandEvents_.clear();
    bool known = false;
    for (const Command& command : kCommands) {
        // A command name in quotes is not a command and ends up as unknown.
        if (words[0].text == command.name && !words[0].quoted) {
            (this->*command.run)(words);
            known = true;
            break;
        }
    }
    if (!known) {
        fail("unknown command " + quoteText(words[0].text));
    }
    // Comes after the command, and after an unknown one as well, so faults noticed meanwhile count
    // as failures of this line.
    reportFaults();
    if (options_.verbose) {
        printChanges();
    }
}

// The lists are not emptied; the counters remember how far they were reported. With five faults
// and faultsSeen at 3, those at 3 and 4 are reported, and none on the next call. All gauges are
// looked at, not just the current one.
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
        // Only equal neighbours are joined: A A B A prints as A (2 times), B, A, which keeps the
        // order sent.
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
        // Element 0 is passed over, though viewOf includes it so that an index is also the
        // element's number. shown may be shorter than views, as when nothing was shown before; the
        // elements past its end count as changed.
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
                // Elements that are neither strings nor icons print nothing, but their views are
                // still remembered below.
                out_ << "    " << slot->name << " " << name << ": state " << views[n].state << "\n";
            }
        }
        // Replaced only after the loop, which compares against the old views. What is printed next
        // is the difference from this moment.
        slot->shown = std::move(views);
    }
}

// One view per element, in element order. The highlight also depends on the aircraft's selection,
// so a view can change when only the selection did.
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
    lineFailures_.push_back(message);
    out_ << fileName_ << ":" << line_ << ": " << message << "\n";
}

// Takes effect between lines: the current command goes on until it returns, and run then reads no
// further line.
void ScenarioRunner::stop(const std::string& message)
{
    fail(message + "; the rest of the scenario is skipped");
    stopped_ = true;
}

// The message is used only on failure; a passed check adds to the count and prints nothing.
void ScenarioRunner::check(bool ok, const std::string& message)
{
    if (ok) {
        ++result_.passed;
    } else {
        fail(message);
    }
}

// The limits include the command word itself, so a command with one required argument has a least
// of 2.
bool ScenarioRunner::usage(const Words& words, size_t least, size_t most, const char* form)
{
    if (words.size() < least || words.size() > most) {
        fail(std::string("usage: ") + form);
        return false;
    }
    return true;
}

// A null result has already been reported as a failure, so the caller has only to return.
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
    // A null slot was reported by currentGauge and passes through unchanged, which avoids a second
    // failure for the same cause.
    if (slot != nullptr && !slot->installed) {
        fail(slot->name + " is not installed");
        return nullptr;
    }
    return slot;
}

bool ScenarioRunner::blockBytes(std::string& bytes, std::string& error)
{
    // The read runs only when the open succeeded.
    return block_.open(kNdLinkBlockName, kNdLinkBlockSize, error) &&
           block_.read(0, bytes, kNdLinkBlockSize);
}

// slot and number are results, to be used only when this returns true; a false return has already
// been reported.
bool ScenarioRunner::element(const Words& words, size_t at, GaugeSlot*& slot, int& number)
{
    slot = installedGauge();
    if (slot == nullptr) {
        return false;
    }
    number = findElement(slot->names, words[at].text);
    // The number comes from the names, not from the gauge, so it is checked against the gauge's
    // own elements before anyone uses it as an index.
    if (number < 0 || static_cast<size_t>(number) >= slot->gauge->elements().size()) {
        fail(slot->name + " has no element " + quoteText(words[at].text));
        return false;
    }
    return true;
}

}  // namespace host::scenario

namespace host {

ScenarioResult runScenarioText(const std::string& fileName, const std::string& text,
                               const ScenarioOptions& options, std::ostream& out)
{
    // Each text gets a runner of its own, so line numbers and totals are not carried from one
    // scenario to the next.
    scenario::ScenarioRunner runner(fileName, options, out);
    return runner.run(text);
}

ScenarioResult runScenarioFile(const std::string& path, const ScenarioOptions& options,
                               std::ostream& out)
{
    // Binary mode keeps the bytes as they are on every platform; the carriage returns this leaves
    // in count as blanks in splitWords.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // An unreadable file counts as one failure and ends with the same kind of summary line as
        // a scenario that ran.
        out << path << ": cannot read the scenario\n0 passed, 1 failed\n";
        return ScenarioResult{0, 1};
    }
    std::ostringstream text;
    // An empty file leaves the text empty, which runs as a scenario without lines.
    text << file.rdbuf();
    return runScenarioText(path, text.str(), options, out);
}

}  // namespace host
