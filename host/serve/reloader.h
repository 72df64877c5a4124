// Reload on save: watches the gauges' sources, rebuilds the modules a save
// touches in a child process of its own, and starts the host again on the
// new modules, replaying the session so that the panel comes back as it
// stood. Each reload's modules are copied into a folder of their own, so
// that the host loads a new file rather than one it has seen; the folder
// before it is kept, and "previous module" goes back to it. A build waits
// its turn behind any other into the same build folder (build_lock.h).
// Every build and reload runs on the reloader's own thread, "previous
// module" too (the page's request only asks for it): none holds a lock the
// page waits on, and only that thread changes the folders.
#pragma once

#include "host/module/gauge_names.h"
#include "host/serve/host_command.h"
#include "host/serve/reload_states.h"
#include "host/serve/session_driver.h"
#include "host/system/file_watch.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace host::serve {

struct ReloadSettings {
    bool watch = true;         // false: no watching (--no-reload)
    std::string sourceDir;     // its mcp/ cdu/ framework/ platform/ resources/ are watched
    std::string buildDir;      // cmake --build DIR remakes the modules
    std::string moduleSuffix;  // ".so" natively, ".gau" under Wine
    std::string privateDir;    // the server's own folder, for each reload's modules
    // The host's command line, on the modules of the start; each reload
    // gives its own folder of modules.
    HostCommand hostCommand;
    std::chrono::milliseconds quiet{200};
    std::chrono::milliseconds longestWait{2000};
};

// The folders of modules kept: the current and the one before it.
constexpr size_t kFoldersKept = 2;

class Reloader {
public:
    // What the reloader needs of the workbench: the session's commands to
    // replay, and a word that what the page shows of the reload changed.
    struct Workbench {
        std::function<std::vector<std::string>()> sessionCommands;
        std::function<void()> changed;
    };
    Reloader(ReloadSettings settings, SessionDriver& driver, Workbench workbench);
    ~Reloader();

    // Starts watching; false with the reason when the sources cannot be watched.
    bool start(std::string& error);
    void stop();

    // Asks to go back to the modules before the last reload and replay the
    // session there; false with the reason when there are none. The reload
    // follows on the reloader's thread; status() tells how it went.
    bool previous(std::string& error);

    // The reload as the page shows it: {"watching", "state" (idle, building,
    // failed, reloading, reloaded, crashed), "number" (one more at each
    // change of state), "message", "output" (a failed
    // build's first messages), "previous" (whether there is a module to go
    // back to), and the last reload's "replayed" commands with the times of
    // the replay and of the whole reload, "replayMilliseconds" and
    // "reloadMilliseconds"}.
    nlohmann::json status() const;
    // The whole output of the last build.
    std::string buildOutput() const;

    // The host's command line with the modules of folder.
    std::vector<std::string> commandFor(const std::string& folder) const;
    // The folder of the modules the host runs now.
    std::string moduleDir() const;

private:
    void run();
    void build(const std::vector<const GaugeNames*>& gauges);
    // A new folder of modules becomes the current one; only it and the one
    // before it are kept.
    void keep(const std::string& folder);
    // Removes a folder of modules no longer kept.
    void discard(const std::string& folder) const;
    void goBack();
    // Starts the host on folder's modules and replays the session; the
    // page then says "<what> <done> at 16:42:10" ("Zeltra.MCP reloaded").
    void reloadFrom(const std::string& folder, const std::string& what, const std::string& done);
    void setStatus(const std::string& state, const std::string& message,
                   const std::string& output = {});

    ReloadSettings settings_;
    SessionDriver& driver_;
    Workbench workbench_;
    FileWatch watch_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};

    mutable std::mutex lock_;           // what follows; never held over a build or a restart
    std::vector<std::string> folders_;  // the modules' folders, the current last
    bool previousAsked_ = false;
    unsigned reloads_ = 0;       // folders made
    uint64_t reloadsAsked_ = 0;  // a save's or "previous module"
    uint64_t changes_ = 0;       // counts the states below, for the page and tests
    std::string state_ = reload_state::kIdle;
    std::string message_;
    std::string output_;      // the first messages of a failed build
    std::string fullOutput_;  // the last build's output
    double replayMilliseconds_ = 0;
    double reloadMilliseconds_ = 0;
    size_t replayed_ = 0;
};

}  // namespace host::serve
