/*
 * Sorts out the repl's answers: which failures they name, and whether those came from the gauges
 * or from the host refusing the command. Missing fields count as empty, or as not ok.
 */
#include "host/serve/repl_answers.h"

namespace host::serve {

using nlohmann::json;

namespace {

// Every failure of the answer a fault the gauges made.
bool onlyGaugeFaults(const json& answer)
{
    // Two faults and two failures count as the gauges' alone; one fault among two failures does
    // not, nor does an answer with neither.
    size_t faults = answer.value("faults", json::array()).size();
    return faults != 0 && faults == answer.value("failures", json::array()).size();
}

}  // namespace

std::string failuresOf(const json& answer)
{
    std::string message;
    for (const auto& failure : answer.value("failures", json::array())) {
        if (failure.is_string()) {
            message += (message.empty() ? "" : "; ") + failure.get<std::string>();
        }
    }
    return message;
}

bool refusedByHost(const json& answer)
{
    return !answer.value("ok", false) && !onlyGaugeFaults(answer);
}

std::string jsonText(const json& value)
{
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace host::serve
