// The scenario player: a scenario of the project's folder, or one a person
// chose, played a line at a time in a host of its own (`zeltra-host repl`
// with the workbench's own command line, so the same build, and under Wine
// the same .gau files), beside the session the page flies, which it leaves
// alone. Opening a scenario starts that host afresh and has it `play` the
// file (repl_session.h): the runner of `zeltra-host run` itself, so the same
// line numbers, messages and refusals. The page asks to step a line, to run
// to a line or to the first failure, or to start again; the state after each
// step is pushed as the flying session's is, with the gauges' pictures and
// the pictures an `expect picture` that failed left to look at.
#pragma once

#include "host/serve/player_rules.h"
#include "host/serve/session_driver.h"
#include "host/serve/workbench.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace host::http {
class Server;
}

namespace host::serve {

class Player {
public:
    explicit Player(PlayerOptions options);
    ~Player();

    // Its routes; the states published go on the server's event stream.
    void routes(http::Server& server);
    // The stream's first event of the player for a page that opens it.
    std::string streamOpening();
    // A scenario named on the command line (any path), played up to line
    // (0: before its first); false with why when it does not open.
    bool openAtStart(const std::string& file, int line, std::string& error);
    // As Workbench::interrupt().
    void interrupt();
    void stop();

private:
    using Scenario = PlayedScenario;

    std::vector<std::string> listing() const;
    Answer open(const nlohmann::json& body);
    Answer step(const nlohmann::json& body);
    // Opens the scenario in a fresh host, then steps as to asks (null: not at all).
    Answer play(Scenario scenario, const nlohmann::json& to);
    Answer answer(int status, const std::string& error, const Snapshot& after);
    nlohmann::json compose(const Snapshot& snapshot);
    // The page's state of a snapshot.
    std::string pageOf(const Snapshot& snapshot);

    // The player's host command line on the modules the page runs now.
    std::vector<std::string> hostCommand() const;

    PlayerOptions options_;
    std::vector<std::string> startedWith_;  // only while opening_ is held
    mutable std::mutex lock_;  // scenario_ and started_; never held while the host works
    Scenario scenario_;
    bool started_ = false;
    std::atomic<bool> opening_{false};  // one opening at a time; another is refused
    std::atomic<bool> stopping_{false};
    SessionDriver driver_;
};

}  // namespace host::serve
