// Reading the repl's answers (host/scenario/repl_session.h), as every part
// of the workbench that runs commands reads them.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace host::serve {

// The answer's failures, joined by "; ".
std::string failuresOf(const nlohmann::json& answer);
// Whether every failure of an answer is a fault the gauges made: the command
// ran, and the log shows the fault; the request itself was sound.
bool onlyGaugeFaults(const nlohmann::json& answer);

}  // namespace host::serve
