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

// A scenario a person chooses is at most this many bytes.
constexpr size_t kLargestScenarioUpload = 64 * 1024;
// The player's host status before any scenario has been opened.
constexpr char kPlayerIdle[] = "idle";

// A name the page may give or show in a path: letters, digits, '-' and '_'.
bool isPlainName(const std::string& name);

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
    struct Scenario {
        std::string name;    // as the page shows it
        std::string origin;  // "listed", "uploaded" or "given" (the command line)
        std::string file;    // the file the host plays, as its messages name it
        std::string text;    // its lines, as the page shows them
        // The file as the person knows it (UTF-8): a chosen one by its own
        // name, never by the private copy the host plays.
        std::string shown;
    };
    // A text of the host's for the page: the private copy of a chosen file
    // named as the person chose it, and what lies under the player's
    // folder by its path there.
    std::string inPersonsWords(std::string text, const Scenario& scenario) const;

    std::vector<std::string> listing() const;
    Answer open(const nlohmann::json& body);
    Answer step(const nlohmann::json& body);
    // Opens the scenario in a fresh host, then steps as to asks (null: not at all).
    Answer play(Scenario scenario, const nlohmann::json& to);
    // The step command for what the page asks, or empty with why not.
    std::string stepCommand(const nlohmann::json& to, int lineCount, std::string& why) const;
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
