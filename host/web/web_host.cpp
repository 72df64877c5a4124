// The host of the page that needs no server: a scenario session in this
// WebAssembly instance, spoken to by the page's worker (web/in-page-host.js)
// a line at a time, exactly as the workbench's server speaks to
// `zeltra-host repl` in a child process (host/scenario/repl_session.h); and
// beside it what the server itself decides from the same code: the facts,
// the variables as a person reads them, the commands each action of the page
// becomes and the scenario player's rules. Each answer is JSON text that
// stays valid until the next call.
#include "host/common/latin1_text.h"
#include "host/scenario/repl_session.h"
#include "host/serve/page_actions.h"
#include "host/serve/person_units.h"
#include "host/serve/player_rules.h"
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

// A played scenario as the worker keeps it: its text a character a byte.
json scenarioJson(const host::serve::PlayedScenario& scenario)
{
    return {{"name", scenario.name},   {"origin", scenario.origin},
            {"file", scenario.file},   {"text", host::latin1ToUtf8(scenario.text)},
            {"shown", scenario.shown}, {"sent", scenario.sent}};
}

host::serve::PlayedScenario scenarioOf(const json& kept)
{
    auto text = [&kept](const char* name) { return host::serve::textField(kept, name); };
    return {text("name"),  text("origin"),
            text("file"),  host::utf8ToLatin1(text("text")).value_or(std::string()),
            text("shown"), kept.value("sent", false) == true};
}

// The player's rules (host/serve/player_rules.h), by what the request asks.
json playerRule(const json& request)
{
    namespace serve = host::serve;
    std::string asked = serve::textField(request, "ask");
    json to = request.value("to", json());
    std::string why;
    if (asked == "upload") {
        int status = 0;
        std::optional<serve::PlayedScenario> chosen = serve::uploadedScenario(
            request.value("upload", json()), serve::textField(request, "uploads"), status, why);
        return chosen ? json{{"scenario", scenarioJson(*chosen)}}
                      : json{{"status", status}, {"error", why}};
    }
    if (asked == "unlisted") {
        return {{"error", serve::unlistedScenario(serve::textField(request, "name"),
                                                  serve::textField(request, "folder"))}};
    }
    if (asked == "opening") {
        if (!serve::playsTo(to, why)) {
            return {{"error", why}};
        }
        return {{"command", serve::openingStep(to, request.value("lines", int64_t{0}))}};
    }
    if (asked == "step") {
        std::string command = serve::stepCommand(to, request.value("lines", int64_t{0}), why);
        return command.empty() ? json{{"error", why}} : json{{"command", command}};
    }
    if (asked == "play") {
        return {{"line", serve::playLine(scenarioOf(request.value("scenario", json::object())))}};
    }
    if (asked == "words") {
        serve::PlayedScenario scenario = scenarioOf(request.value("scenario", json::object()));
        return {{"text", serve::inPersonsWords(serve::textField(request, "text"), scenario,
                                               serve::textField(request, "folder"))}};
    }
    if (asked == "page") {
        json held = request.value("scenario", json());
        serve::PlayedScenario scenario =
            held.is_object() ? scenarioOf(held) : serve::PlayedScenario{};
        return serve::playerPage(request.value("session", json::object()), &scenario,
                                 serve::textField(request, "folder"), request.value("host", json()),
                                 request.value("pictures", json::object()));
    }
    return {{"error", "no player rule " + asked}};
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

// A page's click ({"gauge", "area"} or {"gauge", "x", "y"}) on the session
// whose state is given, as the workbench's server checks it:
// {"commands": [..], "atPoint": .., "missed": ".."} or {"error": ".."}.
const char* webClickCommands(const char* body, const char* sessionState)
{
    json request = json::parse(body, nullptr, false);
    json state = json::parse(sessionState, nullptr, false);
    std::string error;
    std::optional<host::serve::PageClick> click = host::serve::pageClick(
        request.is_object() ? request : json::object(),
        host::serve::installedGauges(state.is_object() ? state : json::object()), error);
    if (!click) {
        return answer({{"error", error}});
    }
    return answer(
        {{"commands", click->commands()}, {"atPoint", click->atPoint}, {"missed", click->missed}});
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

// One step of the running clock at the rate of the session's state given.
const char* webTickCommands(const char* sessionState)
{
    json state = json::parse(sessionState, nullptr, false);
    return answer(
        {{"commands", host::serve::tickCommands(state.is_object() ? state : json::object())}});
}

// The clock moved on by seconds, as a person asks.
const char* webAdvanceCommands(double seconds)
{
    std::string error;
    std::optional<std::vector<std::string>> commands = host::serve::advanceCommands(seconds, error);
    return answer(commands ? json{{"commands", *commands}} : json{{"error", error}});
}

// The scenario player's rules, as the server's player keeps them:
// {"ask": "upload", "upload", "uploads"}, {"ask": "unlisted", "name", "folder"}, {"ask": "opening"
// or "step", "to", "lines"}, {"ask": "play", "scenario"}, {"ask": "words", "text", "scenario",
// "folder"} and
// {"ask": "page", "session", "scenario", "folder", "host", "pictures"}.
const char* webPlayerRule(const char* request)
{
    json asked = json::parse(request, nullptr, false);
    return answer(playerRule(asked.is_object() ? asked : json::object()));
}

// How often the running clock steps, in milliseconds of wall time.
int webClockTick()
{
    return static_cast<int>(host::serve::kClockTick.count());
}

}  // extern "C"
