// Running a scenario: line by line, each command dispatched by name, with
// every failure and every fault the host noticed reported as file:line.
#include "host/scenario/scenario_runner.h"

#include "host/aircraft/simulator_names.h"
#include "host/scenario/name_suggestions.h"
#include "host/system/file_access.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string_view>

namespace host::scenario {

// Plays a scenario against loaded gauges and a simulated aircraft, counting what passed and
// failed. Text is held as lines, and each line is split into words whose first is looked up in
// this table to call the matching member. Commands report through check(), fail(), skip() and
// stop(), which share the result counters and the current line number. hold() has to come before
// playLine(), and finish() after the last line, since it adds the closing check and totals. The
// free functions at the end read a file and run its text with a runner of their own.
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
    {"panel", &ScenarioRunner::openPanel},
    {"screen", &ScenarioRunner::screen},
    {"shift", &ScenarioRunner::shift},
};

// ---- Running ---------------------------------------------------------------------------

ScenarioResult ScenarioRunner::run(const std::string& text)
{
    hold(text);
    while (playLine()) {
    }
    finish();
    return result_;
}

void ScenarioRunner::hold(const std::string& text)
{
    // A byte-order mark, as some editors write at the start of UTF-8 files.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Left in place, the mark would become part of the first line's text and keep its first word
    // from matching a command.
    std::istringstream lines(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size())
                                                              : text);
    held_.clear();
    next_ = 0;
    std::string line;
    while (std::getline(lines, line)) {
        held_.push_back(std::move(line));
    }
}

bool ScenarioRunner::playLine()
{
    if (over()) {
        return false;
    }
    // Raised before the line runs, so that messages printed during it carry its own number.
    ++line_;
    runLine(held_[next_++]);
    // Whatever was printed survives a crash or a kill later in the run.
    out_.flush();
    return true;
}

const std::string& ScenarioRunner::heldLine(int line) const
{
    static const std::string kNone;
    // The static empty string gives a number out of range something to refer to after the call
    // returns. A reference to a real line lasts until the next hold().
    return line >= 1 && line <= lineCount() ? held_[static_cast<size_t>(line - 1)] : kNone;
}

void ScenarioRunner::finish()
{
    // From here the list holds only what the closing check itself fails, not the last line's
    // failures again.
    lineFailures_.clear();
    // A text of blank lines would otherwise end with no failure. Where lines already failed as no
    // command, this message would add nothing, so it is left out.
    if (commandsRun_ == 0 && result_.failed == 0) {
        fail("nothing to run: the scenario holds no command");
    }
    if (options_.updatePictures) {
        out_ << "approved pictures: " << picturesNew_ << " new, " << picturesChanged_
             << " changed, " << picturesUnchanged_ << " unchanged\n";
    }
    out_ << result_.passed << " passed, " << result_.failed << " failed\n";
    out_.flush();
}

// A line that is no command at all. A few of them mean the file is not a
// scenario (a picture, a module, a log): the run stops rather than report
// every line of it.
void ScenarioRunner::notACommand(const std::string& message)
{
    fail(message);
    // The fifth such line stops the run. As stop() fails too, five bad lines and nothing else give
    // six failures.
    if (++linesNotCommands_ >= kLinesNotCommandsAllowed) {
        stop("not a scenario file: " + std::to_string(linesNotCommands_) +
             " lines are not commands");
    }
}

void ScenarioRunner::runOne(const std::string& line)
{
    // Each line given alone is judged alone: a few that are no command do not
    // make the session "not a scenario file", and none is skipped for
    // another's failure.
    linesNotCommands_ = 0;
    noGaugeSince_ = 0;
    // With the install marks cleared, a command that needs an uninstalled gauge fails again on its
    // own line instead of being skipped.
    for (auto& slot : gauges_) {
        slot->installFailedAt = 0;
    }
    ++line_;
    runLine(line);
}

// Checks the raw line first, then splits it, dispatches it and collects the faults it caused. A
// line rejected before the split succeeds returns early and does not count as a command.
void ScenarioRunner::runLine(const std::string& line)
{
    lineFailures_.clear();
    if (line.size() > kLongestLine) {
        notACommand("a line of " + std::to_string(line.size()) + " characters, " + quoteText(line) +
                    "; a scenario line holds at most " + std::to_string(kLongestLine));
        return;
    }
    auto control = std::find_if(line.begin(), line.end(), [](char c) {
        // Plain char may be signed, and then the bytes of UTF-8 text would be negative and pass
        // for control bytes below 0x20.
        auto byte = static_cast<unsigned char>(c);
        // A carriage return is let through because getline leaves one at the end of each line of a
        // file with CRLF endings.
        return (byte < 0x20 && c != '\t' && c != '\r') || byte == 0x7F;
    });
    if (control != line.end()) {
        notACommand("a line with a control byte " + quoteText(std::string(1, *control)) +
                    " is no command; write it in a quoted text as an escape");
        return;
    }
    Words words;
    std::string error;
    if (!splitWords(line, words, error)) {
        notACommand(error);
        return;
    }
    // A line without words is neither a command nor a failure.
    if (words.empty()) {
        return;
    }
    // Counted before the lookup, so an unknown command counts as well.
    ++commandsRun_;
    if (options_.verbose) {
        out_ << (current_ != nullptr ? current_->name : "host") << "> " << line << "\n";
    }
    // Emptied before the command runs, so that the events printed afterwards are those of this
    // command alone.
    commandEvents_.clear();
    commandEventsDropped_ = 0;
    bool known = false;
    for (const Command& command : kCommands) {
        // A quoted first word does not match, even when its text spells a command.
        if (words[0].text == command.name && !words[0].quoted) {
            (this->*command.run)(words);
            known = true;
            break;
        }
    }
    if (!known) {
        std::vector<std::string> names;
        for (const Command& command : kCommands) {
            names.push_back(command.name);
        }
        notACommand("unknown command " + quoteText(words[0].text) +
                    didYouMean(words[0].text, names));
    }
    // Done right after the command, while the line number still names the line that caused the
    // faults.
    reportFaults();
    if (options_.verbose) {
        printChanges();
    }
}

// Each fault once: the lists are emptied as they are reported.
void ScenarioRunner::reportFaults()
{
    for (auto& slot : gauges_) {
        LoadedGauge& gauge = *slot->gauge;
        for (const std::string& fault : gauge.faults) {
            fail(slot->name + ": " + fault);
        }
        // Faults that were counted but not kept add one more failure for the gauge, however many
        // there were.
        if (gauge.faultsDropped > 0) {
            fail(slot->name + ": " + std::to_string(gauge.faultsDropped) + " more faults");
        }
        gauge.faults.clear();
        gauge.faultsDropped = 0;
    }
    for (const KeyEventSent& sent : aircraft_.unknownEvents) {
        fail("the simulated aircraft knows no event " + hex(sent.event));
    }
    if (aircraft_.unknownEventsDropped > 0) {
        fail(std::to_string(aircraft_.unknownEventsDropped) +
             " more events the simulated aircraft does not know");
    }
    aircraft_.unknownEvents.clear();
    aircraft_.unknownEventsDropped = 0;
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
    if (commandEventsDropped_ > 0) {
        out_ << "    and " << commandEventsDropped_ << " more events\n";
    }
    for (auto& slot : gauges_) {
        // A gauge passed over here keeps its old views, so its changes are printed once it
        // qualifies.
        if (!slot->installed || !slot->refreshed) {
            continue;
        }
        std::vector<ElementView> views = viewOf(*slot);
        // Element 0 is not printed, but viewOf() includes it so that an index into the views is
        // also the element's number.
        for (size_t n = 1; n < views.size(); ++n) {
            // Before the first comparison the remembered list is empty, so every string and icon
            // is printed once.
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
        // Stored only after the comparison, as what the next command's views are measured against.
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
    // The old count is tested, so only the first failure records its line; later ones leave it
    // alone.
    if (result_.failed++ == 0) {
        result_.firstFailedLine = line_;
    }
    lineFailures_.push_back(message);
    print(message);
}

void ScenarioRunner::print(const std::string& message)
{
    // A run of no file (the panel preview) speaks in its messages' own places.
    out_ << (fileName_.empty() ? "" : fileName_ + ":" + std::to_string(line_) + ": ") << message
         << "\n";
    out_.flush();
}

void ScenarioRunner::skip(bool& told, const std::string& why)
{
    // The flag belongs to the caller and stands for one cause, so separate causes are each told
    // once.
    if (!told) {
        told = true;
        print("skipped: " + why);
    }
}

void ScenarioRunner::stop(const std::string& message)
{
    fail(message + "; the rest of the scenario is skipped");
    // This does not interrupt the command now running, which must return by itself; playLine()
    // sees the flag before the next line.
    stopped_ = true;
}

void ScenarioRunner::check(bool ok, const std::string& message)
{
    // Passes count checks, not lines, so one command may add several.
    if (ok) {
        ++result_.passed;
    } else {
        fail(message);
    }
}

bool ScenarioRunner::usage(const Words& words, size_t least, size_t most, const char* form)
{
    // The limits count the command word too when the whole line is handed in: a command with
    // exactly one argument needs 2 and 2.
    if (words.size() < least || words.size() > most) {
        fail(std::string("usage: ") + form);
        return false;
    }
    return true;
}

std::optional<double> ScenarioRunner::quantity(const Word& word, Quantity quantity,
                                               const char* what)
{
    std::string error;
    // On failure the reader's error text completes the sentence begun with the caller's name for
    // the value.
    std::optional<double> value = readQuantity(word.text, quantity, error);
    if (!value) {
        fail(std::string(what) + " takes " + error);
    }
    return value;
}

std::optional<ScenarioRunner::VariableValue> ScenarioRunner::variableValue(const Word& name,
                                                                           const Word& value)
{
    std::optional<VariableInfo> variable = findVariable(name.text);
    if (!variable) {
        fail("no variable " + quoteText(name.text) + didYouMean(name.text, variableNames()));
        return std::nullopt;
    }
    // Both numbers start at zero and only the one that fits the variable's kind is filled, so
    // callers must look at its integer flag before choosing.
    VariableValue read{*variable, 0, 0};
    if (variable->integer) {
        std::optional<int64_t> integer = parseInteger(value.text);
        if (!integer) {
            fail("variable " + name.text + " holds an integer, not " + quoteText(value.text));
            return std::nullopt;
        }
        read.integer = *integer;
    } else {
        std::optional<double> number = parseNumber(value.text);
        if (!number) {
            fail("variable " + name.text + " holds a number, not " + quoteText(value.text));
            return std::nullopt;
        }
        read.number = *number;
    }
    return read;
}

// Returns null after either skipping or failing the line, so a caller that gets null has nothing
// more to report.
GaugeSlot* ScenarioRunner::currentGauge()
{
    // Tested before the current gauge, so that lines depending on an earlier mistake are skipped
    // and not counted as failures of their own.
    if (noGaugeSince_ > 0) {
        skip(noGaugeTold_, "line " + std::to_string(noGaugeSince_) +
                               " left no gauge current; so is every later line that needs one, "
                               "until a gauge or load line");
        return nullptr;
    }
    if (current_ == nullptr) {
        fail("no gauge is loaded");
    }
    return current_;
}

GaugeSlot* ScenarioRunner::installedGauge()
{
    GaugeSlot* slot = currentGauge();
    if (slot != nullptr && !slot->installed) {
        // An install that was tried and failed has been reported at its own line, so this one is
        // skipped. One that was never tried is a mistake of this line and fails.
        if (slot->installFailedAt > 0) {
            skip(slot->skipTold, slot->name + " was not installed at line " +
                                     std::to_string(slot->installFailedAt) +
                                     "; so is every later line that needs it");
        } else {
            fail(slot->name + " is not installed");
        }
        return nullptr;
    }
    return slot;
}

void ScenarioRunner::noGaugeInstalled()
{
    for (auto& slot : gauges_) {
        if (slot->installFailedAt > 0) {
            // Only the first gauge with a failed install is named. Its flag is shared with
            // installedGauge(), so the reason is not told again there.
            skip(slot->skipTold, "no gauge is installed, as " + slot->name + " was not at line " +
                                     std::to_string(slot->installFailedAt) +
                                     "; so is every later line that needs it");
            return;
        }
    }
    fail("no gauge is installed");
}

void ScenarioRunner::checkSkippedName(const std::string& word, bool area)
{
    GaugeSlot* slot = current_;
    // Goes on only when the current gauge's failed install is why the line was skipped and there
    // is a table to search. Whole numbers are left out, as the table can only judge names.
    if (noGaugeSince_ > 0 || slot == nullptr || slot->installed || slot->installFailedAt == 0 ||
        slot->names == nullptr || parseInteger(word)) {
        return;
    }
    NameTable table = area ? slot->names->areas : slot->names->elements;
    if (numberOfName(table, word) == 0) {
        fail(slot->name + (area ? " has no mouse area " : " has no element ") + quoteText(word) +
             didYouMean(word, namesOf(table)));
    }
}

bool ScenarioRunner::blockBytes(std::string& bytes, std::string& error)
{
    // The read is tried only once the block is open.
    return block_.open(kNdLinkBlockName, kNdLinkBlockSize, error) &&
           block_.read(0, bytes, kNdLinkBlockSize);
}

// Turns the word at the given position into an element of the installed gauge. The slot and number
// are meant for use only when it returns true; on false the line has already been skipped or
// failed.
bool ScenarioRunner::element(const Words& words, size_t at, GaugeSlot*& slot, int& number)
{
    slot = installedGauge();
    if (slot == nullptr) {
        // The gauge cannot be asked for its elements now, but a misspelt name can still be found
        // in its table.
        checkSkippedName(words[at].text, false);
        return false;
    }
    number = findElement(slot->names, words[at].text);
    size_t count = slot->gauge->elements().size();
    // The number must also lie within the gauge's own list, since it is used as an index there:
    // with 5 elements, 4 is the highest accepted.
    if (number < 0 || static_cast<size_t>(number) >= count) {
        std::vector<std::string> names;
        // Stops at the gauge's element count, so no name is suggested that the check above would
        // refuse.
        for (size_t known = 1; known < count && slot->names != nullptr; ++known) {
            if (const char* name = nameOfNumber(slot->names->elements, known)) {
                names.push_back(name);
            }
        }
        fail(slot->name + " has no element " + quoteText(words[at].text) +
             didYouMean(words[at].text, names));
        return false;
    }
    return true;
}

}  // namespace host::scenario

namespace host {

// The runner lives for this call only, so loaded gauges and counts do not carry over to the next
// text.
ScenarioResult runScenarioText(const std::string& fileName, const std::string& text,
                               const ScenarioOptions& options, std::ostream& out)
{
    scenario::ScenarioRunner runner(fileName, options, out);
    return runner.run(text);
}

bool readScenarioFile(const std::string& path, std::string& text, std::string& why)
{
    std::error_code error;
    // The form with an error code does not throw. A path that cannot be examined goes on to the
    // read below, which supplies the reason.
    if (std::filesystem::is_directory(path, error)) {
        why = path + ": a folder, not a scenario file: name a .scn file in it";
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!readRegularFile(path, kLargestScenarioFile, bytes, why)) {
        why = "cannot read the scenario " + why;
        return false;
    }
    // Bytes are copied unchanged; a leading byte-order mark is dealt with later by hold().
    text.assign(bytes.begin(), bytes.end());
    return true;
}

ScenarioResult runScenarioFile(const std::string& path, const ScenarioOptions& options,
                               std::ostream& out)
{
    std::string text;
    std::string why;
    if (!readScenarioFile(path, text, why)) {
        out << why << "\n0 passed, 1 failed\n";
        out.flush();
        // An unreadable file counts as one failure, so a caller that looks only at the counts does
        // not take it for a passing run.
        return ScenarioResult{0, 1};
    }
    return runScenarioText(path, text, options, out);
}

}  // namespace host
