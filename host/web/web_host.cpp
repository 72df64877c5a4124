// The host of the page that needs no server: a scenario session in this
// WebAssembly instance, spoken to by the page's worker (web/in-page-host.js)
// a line at a time, exactly as the workbench's server speaks to
// `zeltra-host repl` in a child process (host/scenario/repl_session.h), with
// the few facts and readings of the server's own that the page needs
// beside it. Each answer is JSON text that stays valid until the next call.
#include "host/scenario/repl_session.h"
#include "host/serve/page_actions.h"
#include "host/serve/person_units.h"
#include "host/serve/workbench_facts.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace {

using nlohmann::json;

std::unique_ptr<host::ReplSession> session;
std::string answered;

const char* answer(const json& value)
{
    answered = value.dump(-1, ' ', false, json::error_handler_t::replace);
    return answered.c_str();
}

}  // namespace

extern "C" {

// A fresh session: the gauges' folder, their bitmaps' folder, where `render`
// and a failed `expect picture` write, and where `state` draws each picture.
void webStartSession(const char* moduleDir, const char* resourceDir, const char* outputDir,
                     const char* pictureDir)
{
    host::ScenarioOptions options;
    options.moduleDir = moduleDir;
    options.resourceDir = resourceDir;
    options.outputDir = outputDir;
    session = std::make_unique<host::ReplSession>(options, pictureDir);
}

// One line, as the repl takes it: a command, `state`, or a request of several.
const char* webAnswer(const char* line)
{
    if (!session) {
        return answer({{"ok", false}, {"failures", {"no session started"}}});
    }
    return answer(session->answer(line));
}

// What GET /api/facts answers.
const char* webFacts()
{
    return answer(host::serve::workbenchFacts());
}

// The variables of a session's state as a person reads them.
const char* webPersonVariables(const char* sessionState)
{
    json state = json::parse(sessionState, nullptr, false);
    return answer(host::serve::personVariables(state.is_discarded() ? json::object() : state));
}

// The commands that set a variable to what a person typed, as the
// workbench's server runs them: {"commands": [..]} or {"error": ".."}.
const char* webVariableCommands(const char* name, const char* text)
{
    std::string error;
    std::optional<std::vector<std::string>> commands =
        host::serve::variableCommands(name, text, error);
    return answer(commands ? json{{"commands", *commands}} : json{{"error", error}});
}

// A page's write into the block ({"offset","text"}), as the workbench's
// server runs it: {"commands": [..]} or {"error": ".."}.
const char* webBlockCommands(const char* body)
{
    std::string error;
    json request = json::parse(body, nullptr, false);
    std::optional<std::vector<std::string>> commands =
        host::serve::blockCommands(request.is_object() ? request : json::object(), error);
    return answer(commands ? json{{"commands", *commands}} : json{{"error", error}});
}

// The clock moved on by seconds, or (seconds 0) one step of the running
// clock at the rate of the session's state given.
const char* webTimeCommands(double seconds, const char* sessionState)
{
    if (seconds == 0) {
        json state = json::parse(sessionState, nullptr, false);
        return answer(
            {{"commands", host::serve::tickCommands(state.is_object() ? state : json::object())}});
    }
    std::string error;
    std::optional<std::vector<std::string>> commands = host::serve::advanceCommands(seconds, error);
    return answer(commands ? json{{"commands", *commands}} : json{{"error", error}});
}

// How often the running clock steps, in milliseconds of wall time.
int webClockTick()
{
    return static_cast<int>(host::serve::kClockTick.count());
}

}  // extern "C"
