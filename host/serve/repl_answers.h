// Reading the repl's answers (host/scenario/repl_session.h), as every part
// of the workbench that runs commands reads them.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace host::serve {

// The answer's failures, joined by "; ".
std::string failuresOf(const nlohmann::json& answer);
// Whether the host refused the command: it failed for a reason other than
// faults the gauges made (the command ran and the log shows the fault; the
// request itself was sound), which a session meets and goes on.
bool refusedByHost(const nlohmann::json& answer);

}  // namespace host::serve
