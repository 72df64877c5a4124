// zeltra-host: the stand-in for the simulator's panel system, on the command
// line. It runs scenarios against the gauge modules of this build or any other.
#include "host/repl/repl_session.h"
#include "host/scenario.h"
#include "host/serve/serve_command.h"

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

const char kUsage[] =
    "usage: zeltra-host run <scenario> [--module-dir DIR] [--resource-dir DIR]\n"
    "                                  [--output-dir DIR] [--verbose]\n"
    "  Runs one scenario: loads the gauges it names (from DIR or DIR/mcp, DIR/cdu),\n"
    "  drives them through the simulated aircraft, prints each failed expectation as\n"
    "  file:line and ends with 'N passed, N failed'. Exit status 0 when nothing failed.\n"
    "  --verbose prints every command with the key events it sent and what changed.\n"
    "usage: zeltra-host repl [--module-dir DIR] [--resource-dir DIR] [--output-dir DIR]\n"
    "  Reads scenario commands on standard input, one a line, and answers each with one\n"
    "  line of JSON; the line 'state' answers with the whole session.\n"
    "usage: zeltra-host serve [--port N] [--wine] [--web-dir DIR]\n"
    "  Serves the workbench page on http://127.0.0.1:8098/ (or port N) until Ctrl-C;\n"
    "  --wine drives the real .gau files through the Windows build of the host.\n";

}  // namespace

int main(int argc, char** argv)
{
    std::string command = argc >= 2 ? argv[1] : "";
    host::ScenarioOptions options;
    options.moduleDir = ZELTRA_DEFAULT_MODULE_DIR;
    options.moduleSuffix = ZELTRA_MODULE_SUFFIX;
    options.resourceDir = ZELTRA_DEFAULT_RESOURCE_DIR;
    if (command == "serve") {
        std::string buildDir = std::filesystem::path(options.moduleDir).parent_path().string();
        return host::serveCommand(std::vector<std::string>(argv + 2, argv + argc), options,
                                  ZELTRA_REPOSITORY_DIR, buildDir);
    }
    if ((command != "run" || argc < 3) && command != "repl") {
        std::cerr << kUsage;
        return 2;
    }
    std::string scenario;
    for (int n = 2; n < argc; ++n) {
        std::string argument = argv[n];
        bool hasValue = n + 1 < argc;
        if (argument == "--module-dir" && hasValue) {
            options.moduleDir = argv[++n];
        } else if (argument == "--resource-dir" && hasValue) {
            options.resourceDir = argv[++n];
        } else if (argument == "--output-dir" && hasValue) {
            options.outputDir = argv[++n];
        } else if (argument == "--verbose" || argument == "-v") {
            options.verbose = true;
        } else if (command == "run" && scenario.empty() && argument.rfind("--", 0) != 0) {
            scenario = argument;
        } else {
            std::cerr << "zeltra-host: unexpected argument " << argument << "\n" << kUsage;
            return 2;
        }
    }
    if (command == "repl") {
        return host::runRepl(options, std::cin, std::cout);
    }
    if (scenario.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    host::ScenarioResult result = host::runScenarioFile(scenario, options, std::cout);
    std::cout.flush();
    return result.failed == 0 ? 0 : 1;
}
