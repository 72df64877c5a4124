// Readable names for the simulator's numbers, for scenarios and the host's
// printout: key events by what they do, variables by what they hold.
#pragma once

#include "framework/panel_services.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace host {

// "NAV1 whole increase" for 0x10069; the number in hex for an unknown event.
std::string keyEventName(KeyEventId event);

struct KeyEventInfo {
    KeyEventId event;
    const char* name;  // what it does: "NAV1 whole increase"
};
// Every key event the simulated aircraft knows.
std::span<const KeyEventInfo> knownKeyEvents();
// The name as one scenario word: "nav1-whole-increase", "take-off-go-around".
std::string keyEventWord(const KeyEventInfo& info);
// An event by that word (any case) or by its number (decimal or 0x); nothing
// for an unknown word.
std::optional<KeyEventId> findKeyEvent(const std::string& wordOrNumber);

struct VariableInfo {
    const char* name;  // as scenarios write it: "nav1-frequency"
    uint32_t token;
    bool integer;  // kept as an integer in the first four bytes, else a 64-bit float
};

// A variable by its name or its token number ("24" or "nav1-frequency").
// Unknown numbers are floats; unknown names give nothing.
std::optional<VariableInfo> findVariable(const std::string& nameOrToken);
// Every variable with a name: every variable the two gauges watch, in the
// table's order.
std::span<const VariableInfo> namedVariables();

}  // namespace host
