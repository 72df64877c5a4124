// The Windows build of the host has no web server: the workbench runs
// natively and speaks to this build through `zeltra-host repl`.
#include "host/serve/serve_command.h"

#include <filesystem>
#include <iostream>

namespace host {

int serveCommand(const ServeSettings&)
{
    std::cerr << "zeltra-host serve: this build has no web server; run the native host's\n"
                 "  serve --wine, which drives this one through zeltra-host repl\n";
    return 2;
}

WorkbenchPlace workbenchPlace(const std::string& projectRoot)
{
    std::error_code unknown;
    WorkbenchPlace place;
    place.workingFolder = std::filesystem::current_path(unknown).string();
    place.projectRoot = projectRoot;
    return place;
}

}  // namespace host
