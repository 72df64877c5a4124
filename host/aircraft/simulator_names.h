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

// How a person reads and types a variable (the workbench, serve/person_units.h).
enum class PersonUnit {
    NavMegahertz,  // RadioBcd of the NAV band: "113.90"
    ComMegahertz,  // RadioBcd of the COM band: "118.05"
    AdfKilohertz,  // AdfBcd: "344"
    Squawk,        // four octal digits in BCD: "7700"
    Flag,          // on / off
    Number,        // a plain number within bounds
    Rate,          // the simulation rate: a power of two within bounds
    RawHex,        // a word shown in hexadecimal
};

struct VariableInfo {
    const char* name;  // as scenarios write it: "nav1-frequency"
    uint32_t token;
    bool integer;  // kept as an integer in the first four bytes, else a 64-bit float
    // As a person sees it: what it is called, where it is shown, its unit,
    // the values a person may type and, for a Number, its decimals.
    const char* label;
    const char* group;
    PersonUnit unit;
    double lowest;
    double highest;
    int decimals;
};

// A variable by its name or its token number ("24" or "nav1-frequency").
// Unknown numbers are floats; unknown names give nothing.
std::optional<VariableInfo> findVariable(const std::string& nameOrToken);
// Every variable with a name: every variable the two gauges watch, in the
// table's order.
std::span<const VariableInfo> namedVariables();
// A variable with a name, by that name only; null for any other text.
const VariableInfo* findNamedVariable(const std::string& name);

}  // namespace host
