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

struct VariableInfo {
    const char* name;              // as scenarios write it: "nav1-frequency"
    uint32_t token;
    bool integer;                  // kept as an integer in the first four bytes, else a 64-bit float
};

// A variable by its name or its token number ("24" or "nav1-frequency").
// Unknown numbers are floats; unknown names give nothing.
std::optional<VariableInfo> findVariable(const std::string& nameOrToken);

// Every variable the two gauges watch, in the table's order.
std::span<const VariableInfo> knownVariables();

}  // namespace host
