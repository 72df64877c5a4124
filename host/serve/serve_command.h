// `zeltra-host serve`, for main.cpp: only the native build has a server; the
// Windows build's body says so (serve_unavailable.cpp).
#pragma once

#include "host/scenario/scenario.h"

#include <string>
#include <vector>

namespace host {

struct ServeSettings {
    ScenarioOptions session;  // the folders of the native session
    int port = 8098;
    bool wine = false;           // the real .gau files, through the Windows host under Wine
    std::string webDir;          // the page's files
    std::string windowsHost;     // zeltra-host.exe, for wine
    std::string gauDir;          // the .gau files, for wine
    std::string repositoryRoot;  // where scripts/win32-env.sh is
    // For wine: options passed on to the Windows host's repl (--fpu B).
    std::vector<std::string> windowsHostOptions;
    // Natively: join the machine's "NDPassData" rather than a block of this
    // workbench's own.
    bool sharedBlock = false;
    // Reload on save: the source tree watched, the build that remakes its
    // modules, the modules' file ending; reload false switches it off.
    std::string sourceDir;
    std::string buildDir;
    std::string moduleSuffix;
    bool reload = true;
    // The scenarios the player lists, and one it opens at start:
    // FILE or FILE:LINE, played up to that line.
    std::string scenarioDir;
    std::string scenario;
    // The panels the page lists: each a folder holding a panel.cfg.
    std::string panelDir;
};

int serveCommand(const ServeSettings& settings);

// Where this host runs, for workbenchCommand (scenario.h): its own file, the
// working folder and the project's root (links resolved), and whether the
// workbench's port is free now, with another free port if not. The Windows
// build knows only the folders: it serves no workbench.
WorkbenchPlace workbenchPlace(const std::string& projectRoot);

}  // namespace host
