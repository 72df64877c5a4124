// zeltra-host serve: the workbench on the native modules, or with --wine on
// the real .gau files in the Windows build of the host under Wine.
#include "host/serve/serve_command.h"

#include "host/serve/workbench.h"

#include <filesystem>
#include <iostream>

namespace host {

int serveCommand(const ServeSettings& settings)
{
    serve::WorkbenchOptions workbench;
    workbench.port = settings.port;
    workbench.webDir = settings.webDir;
    if (!std::filesystem::exists(workbench.webDir + "/index.html")) {
        std::cerr << "zeltra-host serve: no page in " << workbench.webDir
                  << " (give the folder with --web-dir)\n";
        return 1;
    }
    std::unique_ptr<serve::Session> session =
        settings.wine ? serve::makeWineSession(settings.repositoryRoot, settings.windowsHost,
                                               settings.gauDir, settings.session)
                      : serve::makeInProcessSession(settings.session);
    if (session == nullptr) {
        return 1;
    }
    return serve::serveWorkbench(std::move(session), workbench);
}

}  // namespace host
