// The workbench's actions: each request's JSON body checked and turned into
// scenario commands, run as one job on the host, recorded when they ran, and
// answered with the page's state after them.
#include "host/aircraft/radio_tuning.h"
#include "host/scenario/name_suggestions.h"
#include "host/scenario/scenario_words.h"
#include "host/serve/http_answers.h"
#include "host/serve/page_actions.h"
#include "host/serve/person_units.h"
#include "host/serve/repl_answers.h"
#include "host/serve/workbench.h"
#include "mcp/nd_link_block.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace host::serve {

// Also the head of a recording made with no panel open, so that its replay loads both gauges
// before anything else.
const std::vector<std::string> kWorkbenchSetUp = {"load mcp", "install", "load fmc", "install",
                                                  "update"};

using nlohmann::json;

// Takes dataLock_ itself, so no caller may hold it. Both lists grow under one lock and so gain the
// commands in the same order.
void Workbench::ran(const std::vector<std::string>& commands)
{
    std::lock_guard<std::mutex> guard(dataLock_);
    recorder_.add(commands);
    sessionLog_.add(commands);
}

// Passes on only the version of the snapshot, not the state itself.
Answer Workbench::answer(int status, const std::string& error, const std::string& note,
                         const Snapshot& after)
{
    return stateAnswer(status, error, note, after.version);
}

// A job refused at submission is answered at once, without timing. Otherwise the request waits up
// to answerWait; the job may still finish after that, so what it captures must not refer to the
// request's own variables.
Answer Workbench::perform(Job job)
{
    std::optional<Refusal> refused;
    std::shared_ptr<SessionDriver::Ticket> ticket = driver_.submit(std::move(job), refused);
    if (refused) {
        return answer(refused->status, refused->message, {}, *driver_.snapshot());
    }
    std::shared_ptr<const Snapshot> after;
    JobResult result = driver_.wait(ticket, options_.answerWait, after);
    Answer made = result.refusal
                      ? answer(result.refusal->status, result.refusal->message, {}, *after)
                      : answer(200, {}, result.note, *after);
    // 12.5 and 3 milliseconds give "host;dur=12.500, publish;dur=3.000".
    char timing[96];
    std::snprintf(timing, sizeof timing, "host;dur=%.3f, publish;dur=%.3f", result.hostMilliseconds,
                  result.stateMilliseconds);
    made.timing = timing;
    return made;
}

// Sends all the commands as one request and then judges the answers. The recorder and the log gain
// them only when each command has its answer and none was refused.
JobResult Workbench::runCommands(HostLine& host, const std::vector<std::string>& commands,
                                 std::vector<std::string> recorded)
{
    std::optional<json> reply = host.run(commands);
    if (!reply) {
        return JobResult{host.lost(), {}};
    }
    const json& answers = reply->value("answers", json::array());
    for (const json& answer : answers) {
        if (refusedByHost(answer)) {
            return JobResult{Refusal{400, failuresOf(answer)}, {}};
        }
    }
    // Fewer answers than commands, with none of them refused, means the reply as a whole tells
    // what failed.
    if (answers.size() != commands.size()) {
        return JobResult{Refusal{400, failuresOf(*reply)}, {}};
    }
    ran(recorded.empty() ? commands : recorded);
    return JobResult{};
}

// The click is checked against the gauges of the latest snapshot before anything is queued. It
// does not go through runCommands, because a point that hits nothing needs its own result and the
// recorded commands differ from those sent.
Answer Workbench::click(const json& body)
{
    std::string error;
    std::optional<PageClick> asked =
        pageClick(body, installedGauges(*driver_.snapshot()->session), error);
    if (!asked) {
        return answer(400, error, {}, *driver_.snapshot());
    }
    return perform([this, click = *asked](HostLine& host) {
        std::vector<std::string> commands = click.commands();
        std::optional<json> reply = host.run(commands);
        if (!reply) {
            return JobResult{host.lost(), {}};
        }
        const json& answers = reply->value("answers", json::array());
        for (const json& answer : answers) {
            // A null area means that the point hit none. That is no refusal: the page gets status
            // 200 with a note, and nothing is recorded. It must be tested before refusedByHost.
            if (click.atPoint && answer.contains("area") && answer["area"].is_null()) {
                return JobResult{{}, click.missed};
            }
            if (refusedByHost(answer)) {
                return JobResult{Refusal{400, failuresOf(answer)}, {}};
            }
        }
        if (answers.size() != commands.size()) {
            return JobResult{Refusal{400, failuresOf(*reply)}, {}};
        }
        // The recording names the area, as a scenario does, wherever it was clicked.
        std::string area = click.atPoint ? answers[1].value("area", click.target) : click.target;
        // Recorded by area, a click at a point replays as a click on what it hit.
        ran({"gauge " + click.gauge, "click " + area, "update"});
        return JobResult{};
    });
}
// A name or value that variableCommands turns down is answered with 400 and never reaches the
// host.
Answer Workbench::setVariable(const json& body)
{
    std::string error;
    std::optional<std::vector<std::string>> commands =
        variableCommands(textField(body, "name"), textField(body, "value"), error);
    if (!commands) {
        return answer(400, error, {}, *driver_.snapshot());
    }
    return perform(
        [this, commands = *commands](HostLine& host) { return runCommands(host, commands); });
}

// The page writes the block in slots of a field's length: the three fields
// and the bytes around them, which belong to no one.
Answer Workbench::writeBlock(const json& body)
{
    std::string error;
    std::optional<std::vector<std::string>> commands = blockCommands(body, error);
    if (!commands) {
        return answer(400, error, {}, *driver_.snapshot());
    }
    return perform(
        [this, commands = *commands](HostLine& host) { return runCommands(host, commands); });
}

// Either switches the clock or advances it once. "running" is looked at first, so a body with both
// only switches.
Answer Workbench::time(const json& body)
{
    if (body.contains("running") && body["running"].is_boolean()) {
        {
            // Released before republish, because compose takes the same lock to read running_.
            std::lock_guard<std::mutex> guard(dataLock_);
            running_ = body["running"].get<bool>();
        }
        driver_.republish();
        return answer(200, {}, {}, *driver_.snapshot());
    }
    if (body.contains("advance") && body["advance"].is_number()) {
        std::string error;
        std::optional<std::vector<std::string>> commands =
            advanceCommands(body["advance"].get<double>(), error);
        if (!commands) {
            return answer(400, error, {}, *driver_.snapshot());
        }
        return perform(
            [this, commands = *commands](HostLine& host) { return runCommands(host, commands); });
    }
    return answer(400, "time takes {\"running\": true|false} or {\"advance\": seconds}", {},
                  *driver_.snapshot());
}

// Does nothing while the clock stands. It does not wait for its job, so a slow host does not hold
// up the caller.
void Workbench::tick()
{
    {
        std::lock_guard<std::mutex> guard(dataLock_);
        if (!running_) {
            return;
        }
    }
    std::vector<std::string> commands = tickCommands(*driver_.snapshot()->session);
    std::optional<Refusal> refused;
    // A tick that finds the host busy is dropped, and one already waiting
    // stands for the next: the clock never piles up behind a slow host.
    driver_.submit(
        [this, commands](HostLine& host) {
            // A refused tick stops the clock, so a failing command is not repeated at each step.
            // The lock comes only after runCommands, which takes it in ran.
            JobResult result = runCommands(host, commands);
            if (result.refusal) {
                std::lock_guard<std::mutex> guard(dataLock_);
                running_ = false;
            }
            return result;
        },
        refused, true);
}

Answer Workbench::record(const json& body)
{
    std::string action = textField(body, "action");
    if (action == "start") {
        // A recording starts from a fresh panel, so that it replays from the
        // load state of every gauge.
        {
            // The clock stops first, so that later ticks submit nothing while the session starts
            // afresh.
            std::lock_guard<std::mutex> guard(dataLock_);
            running_ = false;
        }
        // The panel open stays open: the recording starts with its opening.
        PanelOpening opening;
        {
            std::lock_guard<std::mutex> guard(dataLock_);
            opening = panel_;
        }
        // The recording's first commands are those the fresh session itself starts with.
        std::vector<std::string> head = opening.open() ? opening.commands : kWorkbenchSetUp;
        // Only a panel that started records: a refused start leaves the
        // recorder as it was.
        std::optional<Refusal> refused;
        // The function runs with dataLock_ held, so it must not take the lock again.
        startSession(
            opening, [this, head] { recorder_.start(head); }, refused);
        if (refused) {
            return answer(refused->status, refused->message + "; nothing is being recorded", {},
                          *driver_.snapshot());
        }
        return answer(200, {}, {}, *driver_.snapshot());
    }
    if (action == "checkpoint") {
        {
            // Answers 409 without troubling the host; the lock is given up before the job is
            // queued.
            std::lock_guard<std::mutex> guard(dataLock_);
            if (!recorder_.recording()) {
                return answer(409, "nothing is being recorded", {}, *driver_.snapshot());
            }
        }
        return perform([this](HostLine& host) {
            // An empty run changes nothing in the session; the checkpoint takes the state the host
            // line holds after it.
            if (!host.run({}) || host.state() == nullptr) {
                return JobResult{host.lost(), {}};
            }
            std::lock_guard<std::mutex> guard(dataLock_);
            recorder_.checkpoint(*host.state());
            return JobResult{};
        });
    }
    if (action == "stop") {
        {
            std::lock_guard<std::mutex> guard(dataLock_);
            recorder_.stop();
        }
        // Nothing ran on the host, so the state is published again to show the recorder as off.
        driver_.republish();
        return answer(200, {}, {}, *driver_.snapshot());
    }
    return answer(
        400, "the recorder takes \"start\", \"checkpoint\" or \"stop\", not " + quoteText(action),
        {}, *driver_.snapshot());
}

// The request's body is not looked at. The recording and the clock are stopped before the new
// start, and stay stopped if it is refused.
Answer Workbench::restart(const json&)
{
    {
        std::lock_guard<std::mutex> guard(dataLock_);
        recorder_.stop();
        running_ = false;
    }
    // As the session starts: the two gauges, whatever panel was open.
    std::optional<Refusal> refused;
    // An opening without commands counts as not open, which selects the two gauges' set-up.
    startSession(PanelOpening{}, {}, refused);
    if (refused) {
        return answer(refused->status, refused->message, {}, *driver_.snapshot());
    }
    return answer(200, {}, {}, *driver_.snapshot());
}

}  // namespace host::serve
