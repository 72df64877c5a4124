// The key events a gauge sent, named by what they do for that gauge rather
// than by the simulator's name for each number: the radio unit's line keys
// send NAV1 whole increase then decrease to select NAV1 whole in the
// simulator, and the VOR2 course pair to take the simulator's selection off
// every line, which read as faults under their own names. For the repl's log
// (and through it the workbench's).
#pragma once

#include "host/module/gauge_names.h"
#include "host/module/panel_host.h"

#include <span>
#include <string>
#include <vector>

namespace host {

struct SentEvents {
    std::string meaning;  // "select NAV1 whole in the simulator", "heading bug increase"
    std::vector<KeyEventSent> events;
};

// The events in the order sent, each run that means one thing for the gauge
// as one entry; events of no such run each as its own, by the simulator's
// name. gauge may be null (no names: every event by the simulator's name).
std::vector<SentEvents> describeSentEvents(const GaugeNames* gauge,
                                           std::span<const KeyEventSent> events);

// "0x10081 0x10080", with "=value" after an event whose value is not 0.
std::string sentEventsText(std::span<const KeyEventSent> events);

}  // namespace host
