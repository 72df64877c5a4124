// zeltra-host: the stand-in for the simulator's panel system, on the command
// line. It runs scenarios against the gauge modules of this build or any other.
#include "host/scenario.h"
#include "host/trace_session.h"

#include <cstring>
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
    "   or: zeltra-host trace --seed N --steps K [--digest M | --from S] [--module-dir DIR]\n"
    "                        mcp|fmc\n"
    "  Plays a seeded random session of one gauge and prints, after every step,\n"
    "  every text, icon state, highlight, returned value, key event and block byte.\n"
    "  Two builds given the same seed must print the same bytes. --digest M prints\n"
    "  instead one line each M steps, with a digest of the lines of those steps;\n"
    "  --from S prints the lines of step S and after only.\n";

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "trace") == 0) {
        return host::traceCommand(argc - 2, argv + 2, ZELTRA_DEFAULT_MODULE_DIR,
                                  ZELTRA_MODULE_SUFFIX, kUsage);
    }
    if (argc < 3 || std::strcmp(argv[1], "run") != 0) {
        std::cerr << kUsage;
        return 2;
    }
    host::ScenarioOptions options;
    options.moduleDir = ZELTRA_DEFAULT_MODULE_DIR;
    options.moduleSuffix = ZELTRA_MODULE_SUFFIX;
    options.resourceDir = ZELTRA_DEFAULT_RESOURCE_DIR;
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
        } else if (scenario.empty() && argument.rfind("--", 0) != 0) {
            scenario = argument;
        } else {
            std::cerr << "zeltra-host: unexpected argument " << argument << "\n" << kUsage;
            return 2;
        }
    }
    if (scenario.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    host::ScenarioResult result = host::runScenarioFile(scenario, options, std::cout);
    std::cout.flush();
    return result.failed == 0 ? 0 : 1;
}
