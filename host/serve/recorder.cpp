/*
 * Keeps what was done on the workbench as the lines of a scenario that can be replayed. start
 * empties the record and switches it on, add appends commands, checkpoint turns the host's state
 * into expect lines, and scenario joins it all into text. add and checkpoint first ask room for
 * their whole batch, so a batch goes in complete or not at all; the first that does not fit stops
 * the recording until the next start, and the lines before it stay.
 */
#include "host/serve/recorder.h"

#include "host/aircraft/simulator_names.h"
#include "host/common/latin1_text.h"
#include "host/scenario/scenario_words.h"
#include "mcp/nd_link_block.h"

#include <cstdio>

namespace host::serve {

namespace {

std::string bytesOfHex(const std::string& hex, size_t offset, size_t count)
{
    // Two hexadecimal digits make a byte, so byte n starts at character 2n: offset 2 and count 2
    // of "0A0B0C0D" give the bytes 0C and 0D. A text that is too short gives fewer bytes.
    std::string bytes;
    for (size_t n = offset; n < offset + count && 2 * n + 1 < hex.size(); ++n) {
        bytes += static_cast<char>(std::stoi(hex.substr(2 * n, 2), nullptr, 16));
    }
    return bytes;
}

// A member of an object, or null when there is none (or no object).
const nlohmann::json& member(const nlohmann::json& object, const char* name)
{
    // Static, so that the reference returned outlives the call. Looping over this null runs no
    // rounds, which lets checkpoint walk absent members without testing for them.
    static const nlohmann::json none;
    if (!object.is_object()) {
        return none;
    }
    auto found = object.find(name);
    return found != object.end() ? *found : none;
}

std::string variableValue(const VariableInfo& variable, double value)
{
    char text[32];
    // Integers are written as a hexadecimal word; others get 17 significant digits, enough to read
    // back the same double.
    if (variable.integer) {
        std::snprintf(text, sizeof text, "0x%X", static_cast<uint32_t>(value));
    } else {
        std::snprintf(text, sizeof text, "%.17g", value);
    }
    return text;
}

}  // namespace

bool joinRun(std::string& last, const std::string& line)
{
    double total = 0;
    double step = 0;
    double nextTotal = 0;
    double nextStep = 0;
    char rest = 0;
    // The closing %c catches anything after the second number: sscanf then returns 3, not 2, and
    // the line is not joined.
    if (std::sscanf(last.c_str(), "run %lf every %lf%c", &total, &step, &rest) != 2 ||
        std::sscanf(line.c_str(), "run %lf every %lf%c", &nextTotal, &nextStep, &rest) != 2 ||
        nextStep != step || nextTotal != step) {
        return false;
    }
    char joined[96];
    std::snprintf(joined, sizeof joined, "run %.17g every %.17g", total + step, step);
    last = joined;
    return true;
}

void Recorder::start(const std::vector<std::string>& setUp)
{
    lines_.clear();
    checkpoints_ = 0;
    recording_ = true;
    full_ = false;
    // The set-up lines go in without asking for room; the limit is applied from the next add or
    // checkpoint on.
    for (const std::string& line : setUp) {
        addLine(line);
    }
}

void Recorder::add(const std::vector<std::string>& lines)
{
    if (!recording_) {
        return;
    }
    // Counts each line as a new one, even a run that addLine would fold into the last.
    if (!room(lines.size())) {
        return;
    }
    for (const std::string& line : lines) {
        addLine(line);
    }
}

bool Recorder::room(size_t lines)
{
    if (lines_.size() + lines <= limit_) {
        return true;
    }
    // full_ tells a recording that ran out of room from one that was not started.
    recording_ = false;
    full_ = true;
    return false;
}

void Recorder::addLine(const std::string& line)
{
    // Only neighbours join. After a checkpoint the last line is an expect, so the next run starts
    // a new line and the checkpoint keeps its place in time.
    if (!lines_.empty() && joinRun(lines_.back(), line)) {
        return;
    }
    lines_.push_back(line);
}

void Recorder::checkpoint(const nlohmann::json& state)
{
    if (!recording_) {
        return;
    }
    // Gathered apart from lines_, so that a checkpoint without room leaves no part behind; its
    // number is used up only once it is stored.
    std::vector<std::string> expected;
    expected.push_back("echo \"-- checkpoint " + std::to_string(checkpoints_ + 1) + "\"");
    for (const auto& gauge : member(state, "gauges")) {
        if (!gauge.value("installed", false)) {
            continue;
        }
        // The element lines below do not name their gauge, so this line has to come before them.
        expected.push_back("gauge " + gauge.value("name", std::string()));
        for (const auto& element : member(gauge, "elements")) {
            std::string name = element.value("name", std::string());
            std::string kind = element.value("kind", std::string());
            if (kind == "text") {
                // The repl sends each byte as the character of its number; the
                // scenario expects the bytes.
                std::string text = element.value("text", std::string());
                expected.push_back("expect text " + name + " " +
                                   quoteText(utf8ToLatin1(text).value_or(text)));
                // A missing highlight is null, whose size is 0, and is expected as "none".
                const auto& highlight = member(element, "highlight");
                expected.push_back("expect highlight " + name + " " +
                                   (highlight.size() == 2
                                        ? std::to_string(highlight[0].get<int>()) + " " +
                                              std::to_string(highlight[1].get<int>())
                                        : std::string("none")));
            } else if (kind == "icon") {
                expected.push_back("expect state " + name + " " +
                                   std::to_string(element.value("state", int64_t{0})));
            }
        }
    }
    // Two digits a byte: a block of any other length, or none, gets no expect lines.
    std::string hex = state.value("block", std::string());
    if (hex.size() == 2 * kNdLinkBlockSize) {
        for (uint32_t offset : {FieldMapMode, FieldItems, FieldRange}) {
            expected.push_back("expect block " + std::to_string(offset) + " " +
                               quoteText(bytesOfHex(hex, offset, kNdLinkFieldLength)));
        }
    }
    const auto& variables = member(state, "variables");
    // Follows the table's order, so checkpoints list variables alike; one without a number in the
    // state is skipped.
    for (const VariableInfo& variable : namedVariables()) {
        const auto& value = member(variables, variable.name);
        if (value.is_number()) {
            expected.push_back(std::string("expect variable ") + variable.name + " " +
                               variableValue(variable, value.get<double>()));
        }
    }
    expected.push_back("expect selection " + std::to_string(state.value("selection", int64_t{0})));
    if (!room(expected.size())) {
        return;
    }
    ++checkpoints_;
    lines_.insert(lines_.end(), expected.begin(), expected.end());
}

std::string Recorder::scenario() const
{
    std::string text =
        "# Recorded on the workbench (zeltra-host serve): replay with zeltra-host run.\n";
    for (const std::string& line : lines_) {
        text += line + "\n";
    }
    return text;
}

}  // namespace host::serve
