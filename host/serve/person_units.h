// The simulated aircraft's variables as a person reads and types them:
// NAV1 "113.90" for the packed-decimal word 0x1390, transponder "7700",
// heading "270", the autopilot modes "on" and "off". The workbench shows
// every variable the gauges watch this way and turns what a person types
// back into the value a scenario's `set` command writes.
#pragma once

#include "host/aircraft/simulator_names.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace host::serve {

// Each variable's unit and bounds stand beside its token in the one table of
// variables (host/aircraft/simulator_names.cpp).

// The unit's name as the page shows it beside a value: "MHz", "kHz", "".
const char* personUnitName(PersonUnit unit);
// The values a person may type, as a message and the page write them:
// "108.00 to 117.95", "0x0 to 0xFFFF".
std::string personRange(const VariableInfo& variable);

// The value as a person reads it.
std::string personText(const VariableInfo& variable, double value);
// What `set <name> <value>` takes for the text a person typed; nothing, with
// a message that says what is accepted, when the text is not a value of it.
std::optional<std::string> scenarioValue(const VariableInfo& variable, const std::string& text,
                                         std::string& error);

// The commands that set the variable named to what a person typed, and
// refresh the gauges; nothing, with a message for the person, for an unknown
// name or a text that is not a value of it.
std::optional<std::vector<std::string>> variableCommands(const std::string& name,
                                                         const std::string& text,
                                                         std::string& error);

// Every watched variable of a session's state (its "variables") as a person
// reads it, by name; empty text for one the state has no number for.
nlohmann::json personVariables(const nlohmann::json& session);

}  // namespace host::serve
