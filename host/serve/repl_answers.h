// Reading the repl's answers (host/scenario/repl_session.h), as every part
// of the workbench that runs commands reads them, and JSON written as the
// server keeps and sends it.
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
// JSON as one line of text, any bytes that are not UTF-8 replaced.
std::string jsonText(const nlohmann::json& value);

}  // namespace host::serve
