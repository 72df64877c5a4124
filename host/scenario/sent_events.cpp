/*
 * Groups a gauge's key events into entries that each carry a meaning. describeSentEvents fetches
 * the gauge's known runs from runsOf, then walks the events from the front: where a run starts it
 * takes the whole run, elsewhere one event under its simulator name, so each event lands in
 * exactly one entry. sentEventsText stands apart from this and prints the bare numbers.
 */
#include "host/scenario/sent_events.h"

#include "cdu/selection_events.h"
#include "host/aircraft/simulator_names.h"

#include <cstdio>
#include <iterator>

namespace host {

namespace {

// A run of events that means one thing for the gauge that sends it.
struct EventRun {
    std::vector<KeyEventId> events;
    std::string meaning;
};

// "NAV1 whole increase" -> "NAV1 whole": the item a selection run selects.
std::string itemOf(KeyEventId increase)
{
    std::string name = keyEventName(increase);
    const std::string ending = " increase";
    // A name without the ending is returned as it is, and so is one that is nothing but the
    // ending, which would otherwise become empty.
    if (name.size() > ending.size() && name.ends_with(ending)) {
        name.resize(name.size() - ending.size());
    }
    return name;
}

// The radio unit's runs, from the tables it sends them by.
std::vector<EventRun> radioUnitRuns()
{
    std::vector<EventRun> runs;
    runs.push_back({{kDeselectPair.increase, kDeselectPair.decrease},
                    "deselect: the simulator's selection taken off the unit's lines"});
    for (const SelectionPair& pair : kSelectionPairs) {
        runs.push_back({{pair.increase, pair.decrease},
                        "select " + itemOf(pair.increase) + " in the simulator"});
    }
    for (const DigitSelection& digit : kTransponderDigits) {
        // A digit's run is one event repeated kTransponderDigitStates times; fewer in a row match
        // no such run and are described one by one.
        runs.push_back({std::vector<KeyEventId>(kTransponderDigitStates, digit.increase),
                        "select " + itemOf(digit.increase) + " in the simulator"});
    }
    return runs;
}

struct GaugeRuns {
    const char* gaugeName;
    std::vector<EventRun> (*runs)();
};

// clang-format off
// gauge         its runs
const GaugeRuns kGaugeRuns[] = {
    {"Zeltra.FMC", radioUnitRuns},
};
// clang-format on

const std::vector<EventRun>& runsOf(const GaugeNames* gauge)
{
    static const std::vector<EventRun> kNone;
    // Built on the first call and kept for the life of the program, so the references returned
    // stay valid. Entry n belongs to row n of kGaugeRuns, which the lookup below relies on.
    static const std::vector<std::vector<EventRun>> kRuns = [] {
        std::vector<std::vector<EventRun>> all;
        for (const GaugeRuns& row : kGaugeRuns) {
            all.push_back(row.runs());
        }
        return all;
    }();
    // A null gauge skips the loop and gets the empty list, as does a gauge without a row.
    for (size_t n = 0; gauge != nullptr && n < std::size(kGaugeRuns); ++n) {
        if (std::string(gauge->gaugeName) == kGaugeRuns[n].gaugeName) {
            return kRuns[n];
        }
    }
    return kNone;
}

// A run must hold at least one event: an empty one would match anywhere with length 0, and
// describeSentEvents would never move on.
bool runStartsAt(const EventRun& run, std::span<const KeyEventSent> events, size_t at)
{
    if (at + run.events.size() > events.size()) {
        return false;
    }
    for (size_t n = 0; n < run.events.size(); ++n) {
        // An event that carries a value other than 0 breaks the run, even when its number fits.
        if (events[at + n].event != run.events[n] || events[at + n].value != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<SentEvents> describeSentEvents(const GaugeNames* gauge,
                                           std::span<const KeyEventSent> events)
{
    std::vector<SentEvents> described;
    const std::vector<EventRun>& runs = runsOf(gauge);
    for (size_t at = 0; at < events.size();) {
        const EventRun* found = nullptr;
        // The first match wins, not the longest, so a run that begins with the events of a shorter
        // one must be listed before it.
        for (const EventRun& run : runs) {
            if (runStartsAt(run, events, at)) {
                found = &run;
                break;
            }
        }
        size_t length = found != nullptr ? found->events.size() : 1;
        // The events are copied, so an entry stays valid after the caller's span is gone.
        described.push_back(
            SentEvents{found != nullptr ? found->meaning : keyEventName(events[at].event),
                       {events.begin() + at, events.begin() + at + length}});
        at += length;
    }
    return described;
}

std::string sentEventsText(std::span<const KeyEventSent> events)
{
    std::string text;
    for (const KeyEventSent& sent : events) {
        char one[32];
        if (sent.value == 0) {
            std::snprintf(one, sizeof one, "0x%X", sent.event);
        } else {
            std::snprintf(one, sizeof one, "0x%X=0x%X", sent.event, sent.value);
        }
        text += (text.empty() ? "" : " ") + std::string(one);
    }
    return text;
}

}  // namespace host
