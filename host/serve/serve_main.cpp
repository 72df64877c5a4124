// zeltra-host serve: the workbench on the native modules, or with --wine on
// the real .gau files in the Windows build of the host under Wine.
#include "host/serve/serve_command.h"

#include "host/module/panel_host.h"
#include "host/serve/workbench.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>

namespace host {

int serveCommand(const std::vector<std::string>& arguments, ScenarioOptions options,
                 const std::string& repositoryRoot, const std::string& buildDir)
{
    serve::WorkbenchOptions workbench;
    workbench.webDir = repositoryRoot + "/web";
    bool wine = false;
    std::string windowsHost = buildDir + "/win32/host/zeltra-host.exe";
    std::string gauDir = buildDir + "/gau";
    std::vector<std::string> windowsHostOptions;  // passed on to the Windows host's repl
    bool sharedBlock = false;
    for (size_t n = 0; n < arguments.size(); ++n) {
        const std::string& argument = arguments[n];
        bool hasValue = n + 1 < arguments.size();
        if (argument == "--port" && hasValue) {
            const std::string& text = arguments[++n];
            char* end = nullptr;
            long port = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || port < 1 || port > 65535) {
                std::cerr << "zeltra-host serve: --port takes a port number 1 to 65535, not "
                          << text << "\n";
                return 2;
            }
            workbench.port = static_cast<int>(port);
        } else if (argument == "--wine") {
            wine = true;
        } else if (argument == "--shared-block") {
            sharedBlock = true;
        } else if (argument == "--fpu" && hasValue) {
            const std::string& text = arguments[++n];
            if (parseFpuPrecision(text) == 0) {
                std::cerr << "zeltra-host serve: --fpu takes the x87 precision in bits: 24, 53 "
                             "or 64, not "
                          << text << "\n";
                return 2;
            }
            windowsHostOptions = {"--fpu", text};
        } else if (argument == "--windows-host" && hasValue) {
            windowsHost = arguments[++n];
        } else if (argument == "--gau-dir" && hasValue) {
            gauDir = arguments[++n];
        } else if (argument == "--web-dir" && hasValue) {
            workbench.webDir = arguments[++n];
        } else if (argument == "--module-dir" && hasValue) {
            options.moduleDir = arguments[++n];
        } else if (argument == "--resource-dir" && hasValue) {
            options.resourceDir = arguments[++n];
        } else {
            std::cerr << "zeltra-host serve: unexpected argument " << argument << "\n";
            return 2;
        }
    }
    if (!windowsHostOptions.empty() && !wine) {
        std::cerr << "zeltra-host serve: --fpu sets the x87 precision of the gauges in the "
                     "Windows host; it goes with --wine (the native modules compute in SSE "
                     "registers and have no such setting)\n";
        return 2;
    }
    if (sharedBlock && wine) {
        std::cerr << "zeltra-host serve: --shared-block is the native workbench's; under Wine the "
                     "block is the Wine session's, which every program in it shares\n";
        return 2;
    }
    // "NDPassData" lives while someone has it open, and two workbenches on one
    // machine would write into each other's: each has one of its own, unless
    // it joins the machine's block to talk to a display in another process.
    if (!wine && !sharedBlock) {
        std::string own = "workbench-" + std::to_string(getpid());
        setenv("ZELTRA_BLOCK_NAMESPACE", own.c_str(), 1);
    }
    if (!std::filesystem::exists(workbench.webDir + "/index.html")) {
        std::cerr << "zeltra-host serve: no page in " << workbench.webDir
                  << " (give the folder with --web-dir)\n";
        return 1;
    }
    std::unique_ptr<serve::Session> session =
        wine ? serve::makeWineSession(repositoryRoot, windowsHost, gauDir, windowsHostOptions,
                                      options)
             : serve::makeInProcessSession(options);
    if (session == nullptr) {
        return 1;
    }
    return serve::serveWorkbench(std::move(session), workbench);
}

}  // namespace host
