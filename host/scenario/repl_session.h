// A scenario session that takes its commands one at a time and answers each
// with one line of JSON: what `zeltra-host repl` speaks on its standard input
// and output, and what the workbench's server speaks to it, in the same
// process natively or to a child process under Wine. Every line is a
// scenario command (scenario.h) run by the scenario runner itself, except:
//
//   state        the whole session as JSON: gauges with their texts, icon
//                states and mouse areas, the watched variables, the
//                selection, the clock, the "NDPassData" bytes and the log
//
// An answer: {"ok":true|false,"version":N,"failures":[..],"output":"..",
// "events":[{"event":"0x..","value":"0x..","name":".."}],"faults":[..]}
// where faults are what the host noticed the gauges do wrong (also among the
// failures) and version counts the commands that ran.
#pragma once

#include "host/scenario/scenario.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <sstream>
#include <string>

namespace host {

namespace scenario {
class ScenarioRunner;
}

class ReplSession {
public:
    explicit ReplSession(const ScenarioOptions& options);
    ~ReplSession();

    // One command in, one JSON line out (without its newline).
    std::string answer(const std::string& line);
    std::string stateJson();

    // For the server in the same process: the runner itself, to draw from.
    scenario::ScenarioRunner& runner() { return *runner_; }
    uint64_t version() const { return version_; }

private:
    struct LogEntry {
        uint64_t sequence;
        bool fault;
        std::string text;
        std::string event;  // 0x.. for a key event
        std::string value;
    };
    void note(bool fault, std::string text, std::string event = {}, std::string value = {});

    std::ostringstream output_;
    std::unique_ptr<scenario::ScenarioRunner> runner_;
    uint64_t version_ = 0;
    uint64_t logged_ = 0;
    std::deque<LogEntry> log_;
};

// zeltra-host repl: reads commands from in until it ends, answers on out.
int runRepl(const ScenarioOptions& options, std::istream& in, std::ostream& out);

}  // namespace host
