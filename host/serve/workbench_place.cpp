// Where the native host runs, for the command a failed run prints to open its
// scenario in the workbench: its own file, its folders, and a port that the
// workbench can take at that moment.
#include "host/http/http_server.h"
#include "host/serve/serve_command.h"
#include "host/system/child_process.h"

#include <filesystem>

namespace host {

namespace {

constexpr char kLoopback[] = "127.0.0.1";
// Ports tried after the workbench's own before any the system picks, so that
// the port printed is one a person reads at a glance.
constexpr int kNearbyPorts = 20;

bool portFree(int port)
{
    http::Server probe;
    std::string ignored;
    return probe.listen(kLoopback, port, ignored);
}

std::string resolved(const std::string& folder)
{
    std::error_code unknown;
    std::filesystem::path path = std::filesystem::weakly_canonical(folder, unknown);
    return unknown ? folder : path.string();
}

}  // namespace

WorkbenchPlace workbenchPlace(const std::string& projectRoot)
{
    std::error_code unknown;
    WorkbenchPlace place;
    place.program = currentProgram();
    place.workingFolder = resolved(std::filesystem::current_path(unknown).string());
    place.projectRoot = resolved(projectRoot);
    place.defaultPort = ServeSettings{}.port;
    place.defaultPortFree = portFree(place.defaultPort);
    for (int port = place.defaultPort + 1;
         !place.defaultPortFree && place.freePort == 0 && port <= place.defaultPort + kNearbyPorts;
         ++port) {
        if (portFree(port)) {
            place.freePort = port;
        }
    }
    // None near it: 0 has the workbench take any free port and print it.
    return place;
}

}  // namespace host
