// zeltra-host serve: the workbench on the native modules, or with --wine on
// the real .gau files in the Windows build of the host under Wine. Either way
// the gauges run in a child, `zeltra-host repl`, and only its command line
// differs: this program itself natively, the Windows build through
// scripts/win32-env.sh under Wine. The child draws its own pictures (the
// native renderer, or GDI with the .gau's own bitmaps) into a private folder
// of this server's. The scenario player's host is a second child on the same
// command line, with folders of its own in that private folder.
#include "host/serve/serve_command.h"

#include "host/serve/host_command.h"
#include "host/serve/workbench.h"
#include "host/system/child_process.h"
#include "host/system/file_access.h"
#include "mcp/nd_link_block.h"
#include "platform/platform.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace host {

namespace {

constexpr char kPrivateFolderPrefix[] = "zeltra-workbench-";

// The private folder, gone when the server ends however it ends.
class PictureFolder {
public:
    explicit PictureFolder(std::string path) : path_(std::move(path)) {}
    ~PictureFolder()
    {
        if (!path_.empty()) {
            removeFolder(path_);
        }
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Wine's server for a batch of runs: started before the first host, stopped
// after the last. Its start takes seconds (longer through qemu), and gives
// way to an interrupt.
class WineServer {
public:
    // session: a folder for a Wine session of its own, made from the cached
    // prefix at the start (`win32-env.sh session`); empty: the cached
    // prefix's own.
    explicit WineServer(std::string script, std::string session = {})
        : script_(std::move(script)), session_(std::move(session))
    {
    }
    bool start(const InterruptWatch& interrupts)
    {
        // A session's server lingers only a minute after its last program:
        // one whose workbench was killed does not stay for good.
        std::vector<std::string> lingering = environment();
        if (!session_.empty()) {
            lingering.push_back("WIN32ENV_LINGER=60");
        }
        started_ = (session_.empty() || run({"session", session_}, &interrupts, {})) &&
                   run({"start"}, &interrupts, lingering);
        return started_;
    }
    ~WineServer()
    {
        if (started_) {
            run({"stop"}, nullptr, environment());
        }
    }
    // "NAME=value" that take a program into this server's session.
    std::vector<std::string> environment() const
    {
        return session_.empty() ? std::vector<std::string>{}
                                : std::vector<std::string>{"WIN32ENV_PREFIX=" + session_};
    }

private:
    // The script with the arguments, to its exit status 0; what it prints
    // goes to our standard error.
    bool run(const std::vector<std::string>& arguments, const InterruptWatch* interrupts,
             const std::vector<std::string>& environment)
    {
        ChildProcess script;
        std::string error;
        std::vector<std::string> commandLine = {script_};
        commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
        if (!script.start(commandLine, error, ChildProcess::Errors::PassedThrough, environment)) {
            return false;
        }
        std::string line;
        while (script.running()) {
            if (script.readLine(line, 100)) {
                std::cerr << line << "\n";
            }
            if (interrupts != nullptr && interrupts->interrupted()) {
                script.stop(500);
                return false;
            }
        }
        script.stop(0);
        return script.exitStatus() == 0;
    }

    std::string script_;
    std::string session_;
    bool started_ = false;
};

// "FILE:LINE" or "FILE"; the line a whole number from 1.
bool scenarioAndLine(const std::string& given, std::string& file, int& line)
{
    size_t colon = given.rfind(':');
    std::string digits = colon == std::string::npos ? std::string() : given.substr(colon + 1);
    bool numbered = !digits.empty() && digits.size() <= 9 &&
                    std::all_of(digits.begin(), digits.end(),
                                [](unsigned char c) { return std::isdigit(c) != 0; });
    file = numbered ? given.substr(0, colon) : given;
    line = numbered ? std::stoi(digits) : 0;
    return !file.empty() && (!numbered || line >= 1);
}

}  // namespace

int serveCommand(const ServeSettings& settings)
{
    // Before any thread: every one of them holds the signals, and an
    // interrupt during the start ends it in order too.
    InterruptWatch interrupts;
    serve::WorkbenchOptions workbench;
    workbench.port = settings.port;
    workbench.webDir = settings.webDir;
    if (!settings.windowsHostOptions.empty() && !settings.wine) {
        std::cerr << "zeltra-host serve: --fpu sets the x87 precision of the gauges in the "
                     "Windows host; it goes with --wine (the native modules compute in SSE "
                     "registers and have no such setting)\n";
        return 2;
    }
    if (settings.sharedBlock && settings.wine) {
        std::cerr << "zeltra-host serve: --shared-block is the native workbench's; under Wine the "
                     "block is the Wine session's, which every program in it shares\n";
        return 2;
    }
    if (!settings.scenario.empty() &&
        !scenarioAndLine(settings.scenario, workbench.player.openFile, workbench.player.openLine)) {
        std::cerr << "zeltra-host serve: --scenario takes FILE or FILE:LINE, not "
                  << settings.scenario << "\n";
        return 2;
    }
    // Only a scenario file: a FIFO would hang the start, a device fill the memory.
    std::string text;
    std::string unread;
    if (!workbench.player.openFile.empty() &&
        !readScenarioFile(workbench.player.openFile, text, unread)) {
        std::cerr << "zeltra-host serve --scenario: " << unread << "\n";
        return 2;
    }
    // "NDPassData" lives while someone has it open, and two workbenches on one
    // machine would write into each other's: each has one of its own, unless
    // it joins the machine's block to talk to a display in another process.
    std::string own = "workbench-" + std::to_string(currentProcessId());
    if (!settings.wine && !settings.sharedBlock) {
        setenv("ZELTRA_BLOCK_NAMESPACE", own.c_str(), 1);
    }
    if (!std::filesystem::exists(workbench.webDir + "/index.html")) {
        std::cerr << "zeltra-host serve: no page in " << workbench.webDir
                  << " (give the folder with --web-dir)\n";
        return 1;
    }
    // What servers and hosts killed earlier left (SIGKILL, a crash): their
    // private folders and the blocks of their namespaces.
    removeLeftoverPrivateFolders(kPrivateFolderPrefix);
    removeLeftoverSharedBlocks(kNdLinkBlockName);
    std::string error;
    PictureFolder pictures(makePrivateFolder(kPrivateFolderPrefix, error));
    if (pictures.path().empty()) {
        std::cerr << "zeltra-host serve: " << error << "\n";
        return 1;
    }
    std::string script = settings.repositoryRoot + "/scripts/win32-env.sh";
    WineServer wine(script);
    // The player's session in the private folder: it goes with the folder
    // (and with a killed server's, at the next server's start).
    WineServer playerWine(script, pictures.path() + "/player-wine");
    serve::SessionDriver::Settings& host = workbench.host;
    // The flying session's pictures and the player's folders apart.
    host.pictureDir = pictures.path() + "/flying";
    std::filesystem::create_directories(host.pictureDir);
    serve::HostCommand command;
    command.pictureDir = host.pictureDir;
    if (settings.wine) {
        // The player's in a Wine session of its own: Wine's named objects,
        // "NDPassData" among them, are a session's.
        if (!wine.start(interrupts) || !playerWine.start(interrupts)) {
            if (interrupts.interrupted()) {
                return 0;
            }
            std::cerr << "zeltra-host serve --wine: Wine does not start (" << script << " start)\n";
            return 1;
        }
        workbench.kind = "wine";
        command.wineScript = script;
        command.program = settings.windowsHost;
        command.moduleDir = settings.gauDir;
        // --fpu and the like, for the Windows host.
        command.options = settings.windowsHostOptions;
        // Wine's first process of a session starts its services.
        host.startLimit = std::chrono::seconds(60);
    } else {
        workbench.kind = "native";
        command.program = currentProgram();
        command.moduleDir = settings.session.moduleDir;
        command.resourceDir = settings.session.resourceDir;
        host.startLimit = std::chrono::seconds(10);
    }
    host.command = command.argv();
    serve::ReloadSettings& reload = workbench.reload;
    reload.watch = settings.reload;
    reload.sourceDir = settings.sourceDir;
    reload.buildDir = settings.buildDir;
    reload.moduleSuffix = settings.moduleSuffix;
    reload.privateDir = pictures.path();
    reload.hostCommand = command;
    workbench.panelDir = settings.panelDir;
    // The panels a person chooses, kept in the private folder.
    workbench.chosenPanels = pictures.path() + "/panels";
    std::filesystem::create_directories(workbench.chosenPanels);
    serve::PlayerOptions& player = workbench.player;
    // The player's host draws into folders of its own.
    player.host = command;
    player.host.pictureDir.clear();
    player.folder = pictures.path() + "/player";
    player.scenarioDir = settings.scenarioDir;
    player.startLimit = host.startLimit;
    // The scenario's block apart from the panel's, whichever that is.
    player.environment =
        settings.wine ? playerWine.environment()
                      : std::vector<std::string>{"ZELTRA_BLOCK_NAMESPACE=" + own + "-player"};
    // How long a request waits on either host, and the flying host's time to
    // be declared not answering: 5 s, which the tests of a stopped host
    // shorten (ZELTRA_ANSWER_LIMIT_MS) so as to wait for that, not for 5 s.
    if (const char* limit = std::getenv("ZELTRA_ANSWER_LIMIT_MS")) {
        long milliseconds = std::strtol(limit, nullptr, 10);
        if (milliseconds <= host.busyAfter.count() || milliseconds > 60000) {
            std::cerr << "zeltra-host serve: ZELTRA_ANSWER_LIMIT_MS is " << limit
                      << ", not a number of milliseconds over " << host.busyAfter.count()
                      << " (when the host is said busy) and up to 60000\n";
            return 2;
        }
        workbench.answerWait = std::chrono::milliseconds(milliseconds);
        host.notAnsweringAfter = workbench.answerWait;
        player.stepWait = workbench.answerWait;
    }

    int status = serve::serveWorkbench(std::move(workbench), interrupts);
    // A host killed (a restart's SIGKILL, a crash) left its block held by no one.
    removeLeftoverSharedBlocks(kNdLinkBlockName);
    return status;
}

}  // namespace host
