// The simulated aircraft's variables as a person reads and types them:
// NAV1 "113.90" for the packed-decimal word 0x1390, transponder "7700",
// heading "270", the autopilot modes "on" and "off". The workbench shows
// every variable the gauges watch this way and turns what a person types
// back into the value a scenario's `set` command writes.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace host::serve {

enum class Unit {
    NavMegahertz,  // RadioBcd, 108.00 to 117.95
    ComMegahertz,  // RadioBcd, 118.00 to 136.95
    AdfKilohertz,  // AdfBcd, 200 to 999
    Squawk,        // four octal digits in BCD
    Flag,          // on / off
    Number,        // a plain number within bounds
    Rate,          // the simulation rate: a power of two within bounds
    RawHex,        // a word shown in hexadecimal
};

struct PersonVariable {
    const char* name;  // the scenario's name of the variable
    const char* label;
    const char* group;  // where the page shows it
    Unit unit;
    double lowest;
    double highest;
    int decimals;  // for Number
};

std::span<const PersonVariable> personVariables();
const PersonVariable* findPersonVariable(const std::string& name);

// The value as a person reads it.
std::string personText(const PersonVariable& variable, double value);
// What `set <name> <value>` takes for the text a person typed; nothing, with
// a message that says what is accepted, when the text is not a value of it.
std::optional<std::string> scenarioValue(const PersonVariable& variable, const std::string& text,
                                         std::string& error);

}  // namespace host::serve
