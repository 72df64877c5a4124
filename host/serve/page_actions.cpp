/*
 * Checks what the page asks for and writes it as scenario command lines, without running any of
 * them. Each checker returns its commands, or a click that can give them, and otherwise returns
 * nothing and fills error with the text to show. Values that reach a command line are first
 * limited in form or quoted, so a request cannot add words or lines of its own. The functions
 * share no state; the session's JSON supplies the installed gauges that pageClick needs and the
 * rate for tickCommands.
 */
#include "host/serve/page_actions.h"

#include "host/aircraft/radio_tuning.h"
#include "host/scenario/name_suggestions.h"
#include "host/scenario/scenario_words.h"
#include "mcp/nd_link_block.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace host::serve {

namespace {

constexpr int kLongestAdvance = 3600;
constexpr size_t kLongestAreaName = 64;

// An area's name as the gauges' tables write them: letters, digits, hyphens.
bool isAreaName(const std::string& name)
{
    // The name later stands unquoted in a "click" command, so blanks, quotes and line breaks must
    // not pass.
    if (name.empty() || name.size() > kLongestAreaName) {
        return false;
    }
    // Taken as unsigned char because isalnum is undefined for negative values, which a plain char
    // above 127 may have.
    for (unsigned char c : name) {
        if (!std::isalnum(c) && c != '-') {
            return false;
        }
    }
    return true;
}

// "0, 10, 20, 30, 40 or 50": where the block's fields start.
std::string fieldStarts()
{
    // The " or " below is placed only when a field ends exactly at the block's end, which this
    // guarantees.
    static_assert(kNdLinkBlockSize % kNdLinkFieldLength == 0);
    std::string slots;
    for (uint32_t slot = 0; slot < kNdLinkBlockSize; slot += kNdLinkFieldLength) {
        slots += (slots.empty()                                   ? ""
                  : slot + kNdLinkFieldLength == kNdLinkBlockSize ? " or "
                                                                  : ", ") +
                 std::to_string(slot);
    }
    return slots;
}

}  // namespace

std::string textField(const nlohmann::json& body, const char* name)
{
    // The type is tested before the read, since get would throw on a number or null.
    auto found = body.find(name);
    return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::vector<std::string> installedGauges(const nlohmann::json& session)
{
    std::vector<std::string> names;
    // A state without "gauges" yields an empty list, and entries that are not objects are skipped
    // because value would throw on them.
    for (const auto& gauge : session.value("gauges", nlohmann::json::array())) {
        if (gauge.is_object() && gauge.value("installed", false)) {
            names.push_back(gauge.value("name", std::string()));
        }
    }
    return names;
}

std::optional<PageClick> pageClick(const nlohmann::json& body,
                                   const std::vector<std::string>& installed, std::string& error)
{
    PageClick click;
    click.gauge = textField(body, "gauge");
    // Matching a loaded name exactly is also what lets the gauge go unquoted into the "gauge"
    // command.
    if (std::find(installed.begin(), installed.end(), click.gauge) == installed.end()) {
        error = "no installed gauge named " + quoteText(click.gauge) +
                didYouMean(click.gauge, installed);
        return std::nullopt;
    }
    // An area given as text wins over coordinates; one of another type is ignored and the point is
    // tried.
    if (body.contains("area") && body["area"].is_string()) {
        click.target = body["area"].get<std::string>();
        if (!isAreaName(click.target)) {
            error = "an area is named by up to " + std::to_string(kLongestAreaName) +
                    " letters, digits and hyphens, not " + quoteText(click.target);
            return std::nullopt;
        }
        return click;
    }
    // Only whole numbers pass: 12 is taken, 12.0 and "12" are not.
    if (body.contains("x") && body["x"].is_number_integer() && body.contains("y") &&
        body["y"].is_number_integer()) {
        int64_t x = body["x"].get<int64_t>();
        int64_t y = body["y"].get<int64_t>();
        if (x < 0 || y < 0 || x > 32767 || y > 32767) {
            error = "a click lies inside the picture, in its pixels";
            return std::nullopt;
        }
        click.target = std::to_string(x) + " " + std::to_string(y);
        click.atPoint = true;
        // Prepared before the click runs, as only running it shows whether an area lies at the
        // point.
        click.missed = "no mouse area of " + click.gauge + " at (" + std::to_string(x) + ", " +
                       std::to_string(y) + ")";
        return click;
    }
    error = "a click names an \"area\" or gives whole \"x\" and \"y\"";
    return std::nullopt;
}

std::optional<std::vector<std::string>> blockCommands(const nlohmann::json& body,
                                                      std::string& error)
{
    if (!body.contains("offset") || !body["offset"].is_number_integer()) {
        error = "a block write gives its field's \"offset\": " + fieldStarts();
        return std::nullopt;
    }
    int64_t offset = body["offset"].get<int64_t>();
    // A missing text reads as empty, and the write then fills the field with NULs.
    std::string text = textField(body, "text");
    // Only the start of a field is taken: with fields of 10, offset 20 passes and 25 is refused.
    // The range is checked before the remainder, so negative offsets stop here too.
    if (offset < 0 || offset >= kNdLinkBlockSize || offset % kNdLinkFieldLength != 0) {
        error = "the block's fields start at " + fieldStarts() + ", not " + std::to_string(offset);
        return std::nullopt;
    }
    // Equal length is refused as well, since one byte must remain for the NUL: 9 characters fit a
    // field of 10.
    if (text.size() >= kNdLinkFieldLength) {
        error = "a field holds at most " + std::to_string(kNdLinkFieldLength - 1) +
                " characters and its NUL, not " + std::to_string(text.size()) + ": " +
                quoteText(text);
        return std::nullopt;
    }
    for (unsigned char c : text) {
        if (c < 0x20 || c > 0x7E) {
            error = "a field holds printable ASCII characters only, not " + quoteText(text);
            return std::nullopt;
        }
    }
    // A whole field, as the navigation display writes one: the text and NULs.
    text.resize(kNdLinkFieldLength, '\0');
    // The panel reads the block back after it refreshes its elements: the
    // second pass shows what the first one read, as the next frame would.
    return std::vector<std::string>{"write block " + std::to_string(offset) + " " + quoteText(text),
                                    "update", "update"};
}

std::optional<std::vector<std::string>> advanceCommands(double seconds, std::string& error)
{
    // Written as a negated range so that NaN, which fails every comparison, is refused along with
    // zero and negative spans.
    if (!(seconds > 0 && seconds <= kLongestAdvance)) {
        error = "time advances by more than 0 and at most " + std::to_string(kLongestAdvance) +
                " seconds";
        return std::nullopt;
    }
    char line[64];
    // Seventeen significant digits let the reader recover the same double: 0.1 is written as
    // 0.10000000000000001.
    std::snprintf(line, sizeof line, "run %.17g", seconds);
    return std::vector<std::string>{line};
}

std::vector<std::string> tickCommands(const nlohmann::json& session)
{
    double rate = 1;
    auto variables = session.find("variables");
    if (variables != session.end() && variables->is_object()) {
        rate = variables->value("simulation-rate", 1.0);
    }
    // The negated form sends NaN to 1 as well.
    if (!(rate >= kSlowestSimulationRate && rate <= kFastestSimulationRate)) {
        rate = 1;
    }
    char line[96];
    // The tick of 250 ms is 0.25 s, so a rate of 2 gives "run 0.5 every 0.5": span and step are
    // equal, which makes it a single step.
    double step = std::chrono::duration<double>(kClockTick).count() * rate;
    std::snprintf(line, sizeof line, "run %.17g every %.17g", step, step);
    return {line};
}

}  // namespace host::serve
