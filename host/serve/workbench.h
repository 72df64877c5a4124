// The workbench: one page in a browser that flies both gauges through a
// scenario session in a child process (session_driver.h). Every action of
// the page becomes scenario commands run by the driver's one thread, so that
// every tab sees one session and a recording replays what happened; the
// page's state is pushed to every tab as it changes. The actions are
// workbench_actions.cpp, the HTTP side workbench_routes.cpp.
#pragma once

#include "host/serve/host_command.h"
#include "host/serve/page_actions.h"
#include "host/serve/recorder.h"
#include "host/serve/reloader.h"
#include "host/serve/session_driver.h"
#include "host/serve/session_log.h"
#include "host/system/child_process.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace host::http {
class Server;
}

namespace host::serve {

// The scenario player's (workbench_player.h).
struct PlayerOptions {
    // The host's command line, without its folders (the player gives its
    // own picture and output folders, and the modules of the reload the
    // page runs now); empty: no player.
    HostCommand host;
    std::string folder;       // the player's private folder: pictures, output, uploads
    std::string scenarioDir;  // the scenarios the page lists
    std::chrono::milliseconds startLimit{10000};
    // How long a step or a run waits for the player's host before it answers
    // that the host has not answered.
    std::chrono::milliseconds stepWait{5000};
    // "NAME=value" settings of the host's environment over the server's:
    // the block's namespace of its own, so that nothing a scenario does
    // reaches the panel's "NDPassData".
    std::vector<std::string> environment;
    // The folder of the modules the flying host runs now, which a reload on
    // save changes: each scenario opened plays on them. Empty: the command's.
    std::function<std::string()> moduleDir;
    // A scenario opened at start (serve --scenario FILE:LINE), played up to
    // its line (0: before its first).
    std::string openFile;
    int openLine = 0;
};

struct WorkbenchOptions {
    int port = 8098;
    std::string webDir;            // index.html, workbench.css, workbench.js, favicon.svg
    std::string kind;              // "native" or "wine": which host the page names
    SessionDriver::Settings host;  // the child and its limits (its set-up is the workbench's)
    ReloadSettings reload;         // reload on save (workbench_reload.cpp)
    PlayerOptions player;
    std::string panelDir;      // the panels the page lists: each folder holding a panel.cfg
    std::string chosenPanels;  // the private folder's, for the panels a person chooses
    // How long a request waits for the host before it answers that the host
    // has not answered; the stream brings the result when it comes.
    std::chrono::milliseconds answerWait{5000};
};

// What a fresh host runs: both gauges on one panel.
extern const std::vector<std::string> kWorkbenchSetUp;

// The panel a session opened (workbench_panel.cpp): its commands, which a
// fresh host runs first of all, and the session's log and a recording hold
// as their first; none for the two gauges' session.
struct PanelOpening {
    std::string name;    // as the page shows it: the folder's name, or the chosen files'
    std::string origin;  // "listed" (the project's) or "chosen" (the person's)
    std::string file;    // its panel.cfg
    std::vector<std::string> commands;
    bool open() const { return !commands.empty(); }
};

// An HTTP answer: status and JSON text, and where the host's time went
// (a Server-Timing header's value, for the page's own measurements).
struct Answer {
    int status;
    std::string body;
    std::string timing;
};

class Workbench {
public:
    explicit Workbench(WorkbenchOptions options);
    ~Workbench();

    // Starts the host; false with the reason when its set-up fails.
    bool start(std::string& error);
    // Ends every wait on the host at once, from any thread (an interrupt);
    // stop() then ends the rest in order.
    void interrupt();
    void stop();
    // Every route of the page and its API; the states published go on the
    // server's event stream.
    void routes(http::Server& server);
    // The stream's first event for a page that opens it: the state now.
    std::string streamOpening() const;
    // One step of the running clock (a quarter of a second of wall time).
    void tick();
    bool stopping() const { return stopping_; }
    // The folder of the modules the host runs now: the last reload's.
    std::string moduleDir() const;

private:
    // ---- Actions (workbench_actions.cpp): a request's JSON body in, an answer out.
    Answer click(const nlohmann::json& body);
    Answer setVariable(const nlohmann::json& body);
    Answer writeBlock(const nlohmann::json& body);
    Answer time(const nlohmann::json& body);
    Answer record(const nlohmann::json& body);
    Answer restart(const nlohmann::json& body);
    // ---- A panel on a screen (workbench_panel.cpp): one of the project's
    // opened by name or one a person chose, its screen resized, its windows
    // shown and hidden, a click in the screen's pixels.
    Answer openPanel(const nlohmann::json& body);
    Answer resizeScreen(const nlohmann::json& body);
    Answer shiftWindow(const nlohmann::json& body);
    Answer clickScreen(const nlohmann::json& body);
    void panelRoutes(http::Server& server);
    std::vector<std::string> panelListing() const;
    nlohmann::json panelState() const;  // for the page, holding dataLock_
    // Of the panels people chose, only the one open is kept.
    void keepOnlyOpenChosenPanel(const PanelOpening& open) const;
    // Starts the host afresh as a session starts: the two gauges' set-up,
    // or none and the panel's opening; then, once it has, the session's log
    // holds that opening alone and then runs (holding dataLock_). False,
    // with refused set, when it did not start so.
    bool startSession(const PanelOpening& opening, const std::function<void()>& thenRun,
                      std::optional<Refusal>& refused);
    // ---- Reload (workbench_reload.cpp): going back to the previous module,
    // and what the page shows of the reloads.
    Answer reload(const nlohmann::json& body);
    nlohmann::json reloadState();
    void reloadRoutes(http::Server& server);
    // The commands that ran go to the recorder as recorded, and to the
    // session's log for a reload to replay.
    void ran(const std::vector<std::string>& commands);
    // Runs a job on the host and answers with its result and the state after it.
    Answer perform(Job job);
    // Runs commands in order; the first that fails refuses the rest. The
    // commands that ran go to the recorder as recorded (or as given).
    JobResult runCommands(HostLine& host, const std::vector<std::string>& commands,
                          std::vector<std::string> recorded = {});
    Answer answer(int status, const std::string& error, const std::string& note,
                  const Snapshot& after);

    // The page's state from a snapshot, the session aside (the driver
    // calls it on publishing).
    nlohmann::json compose(const Snapshot& snapshot);

    WorkbenchOptions options_;
    std::mutex dataLock_;  // what follows; never held while the host works
    Recorder recorder_;
    SessionLog sessionLog_;
    bool running_ = false;
    PanelOpening panel_;  // the panel the session opened, if any
    unsigned chosenPanels_ = 0;
    std::atomic<bool> opening_{false};  // one opening of a panel at a time
    std::atomic<bool> stopping_{false};
    std::string facts_;
    SessionDriver driver_;
    std::unique_ptr<Reloader> reloader_;
};

// The rules every request is held to (request_rules.h), and the headers
// every answer carries, on the server of a workbench at port.
void holdToRules(http::Server& server, int port);

// Serves on 127.0.0.1 until interrupted; the exit status (0 after an
// interrupt, whenever it came).
int serveWorkbench(WorkbenchOptions options, InterruptWatch& interrupts);

}  // namespace host::serve
