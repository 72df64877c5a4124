// The words the runner's messages are made of: numbers, events, highlights,
// the block's extent and the names a mistyped area may have meant.
#include "host/scenario/scenario_runner.h"

#include "host/scenario/name_suggestions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace host::scenario {

// Builds the pieces of text that failure and progress messages are put together from, and decides
// when two doubles count as equal. The functions keep no state and depend only on their arguments.
// An event list is joined from single event texts, which in turn rest on the hexadecimal form.
std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

std::string numberText(double value)
{
    std::ostringstream text;
    // Seventeen significant digits tell any two different finite doubles apart in the text.
    text.precision(17);
    text << value;
    return text.str();
}

std::string eventText(const KeyEventSent& sent)
{
    return sent.value == 0 ? hex(sent.event) : hex(sent.event) + "=" + hex(sent.value);
}

std::string eventList(const std::vector<KeyEventSent>& events, size_t dropped)
{
    constexpr size_t kShown = 16;
    if (events.empty()) {
        return "none";
    }
    std::string text;
    for (size_t n = 0; n < events.size() && n < kShown; ++n) {
        text += (text.empty() ? "" : " ") + eventText(events[n]);
    }
    // Dropped events count too: 16 kept and 4 dropped show sixteen events, then "... (20 events)".
    if (events.size() + dropped > kShown) {
        text += " ... (" + std::to_string(events.size() + dropped) + " events)";
    }
    return text;
}

std::string highlightText(Highlight highlight)
{
    return highlight.any() ? std::to_string(highlight.first) + " " + std::to_string(highlight.last)
                           : "none";
}

std::string noBytesAt(int64_t offset, size_t count)
{
    return "the block has no " + std::to_string(count) + " bytes at offset " +
           std::to_string(offset) + ": it holds " + std::to_string(kNdLinkBlockSize) + " bytes";
}

std::string areaSuggestion(const GaugeSlot& slot, const std::string& word)
{
    std::vector<std::string> names;
    for (size_t record = 1; slot.names != nullptr && record <= slot.names->areas.size(); ++record) {
        const char* name = nameOfNumber(slot.names->areas, record);
        // Only names that resolve to an area of this gauge are offered.
        if (name != nullptr && findAreaRecord(slot.names, *slot.gauge, name) > 0) {
            names.push_back(name);
        }
    }
    return didYouMean(word, names);
}

bool closeEnough(double actual, double expected)
{
    if (std::isnan(expected)) {
        return std::isnan(actual);
    }
    if (actual == expected) {
        // 0.0 and -0.0 compare equal, so only for zeros do the signs decide.
        return std::signbit(actual) == std::signbit(expected) || actual != 0.0;
    }
    // Below 1 the margin stays at 1e-9; for an expected 2000 it is 2e-6.
    return std::fabs(actual - expected) <= 1e-9 * std::max(1.0, std::fabs(expected));
}

}  // namespace host::scenario
