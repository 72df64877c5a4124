// `zeltra-host names mcp|fmc`: every name the scenario language takes for one
// gauge (its elements and mouse areas, read from the loaded module so that
// each shows what it is and where) and for the simulator (variables, key
// events).
#pragma once

#include "host/scenario/scenario.h"

#include <ostream>
#include <string>

namespace host {

// False with error set when the gauge is unknown or its module cannot load.
bool printNames(const std::string& gauge, const ScenarioOptions& options, std::ostream& out,
                std::string& error);

}  // namespace host
