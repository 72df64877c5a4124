// zeltra-host serve: the workbench on the native modules, or with --wine on
// the real .gau files in the Windows build of the host under Wine.
#include "host/serve/serve_command.h"

#include "host/serve/workbench.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>

namespace host {

int serveCommand(const ServeSettings& settings)
{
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
    // "NDPassData" lives while someone has it open, and two workbenches on one
    // machine would write into each other's: each has one of its own, unless
    // it joins the machine's block to talk to a display in another process.
    if (!settings.wine && !settings.sharedBlock) {
        std::string own = "workbench-" + std::to_string(getpid());
        setenv("ZELTRA_BLOCK_NAMESPACE", own.c_str(), 1);
    }
    if (!std::filesystem::exists(workbench.webDir + "/index.html")) {
        std::cerr << "zeltra-host serve: no page in " << workbench.webDir
                  << " (give the folder with --web-dir)\n";
        return 1;
    }
    std::unique_ptr<serve::Session> session =
        settings.wine
            ? serve::makeWineSession(settings.repositoryRoot, settings.windowsHost, settings.gauDir,
                                     settings.windowsHostOptions, settings.session)
            : serve::makeInProcessSession(settings.session);
    if (session == nullptr) {
        return 1;
    }
    return serve::serveWorkbench(std::move(session), workbench);
}

}  // namespace host
