// zeltra-host: the stand-in for the simulator's panel system, on the command
// line. It runs scenarios against the gauge modules of this build or any other.
#include "host/module/panel_host.h"
#include "host/scenario/name_listing.h"
#include "host/scenario/repl_session.h"
#include "host/scenario/scenario.h"
#include "host/serve/serve_command.h"
#include "host/trace/trace_session.h"
#include "host/version.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

const char kUsage[] =
    "usage: zeltra-host run <scenario> [--module-dir DIR] [--resource-dir DIR]\n"
    "                                  [--output-dir DIR] [--areas] [--verbose] [--fpu B]\n"
    "       zeltra-host names mcp|fmc [--module-dir DIR]\n"
    "       zeltra-host trace --seed N --steps K [--digest M | --from S] [--module-dir DIR]\n"
    "                         [--fpu B] mcp|fmc\n"
    "       zeltra-host repl [--module-dir DIR] [--resource-dir DIR] [--output-dir DIR] [--fpu B]\n"
    "       zeltra-host serve [--port N] [--wine [--fpu B] | --shared-block] [--web-dir DIR]\n"
    "       zeltra-host help | --help        zeltra-host --version\n"
    "\n"
    "run    Runs one scenario: loads the gauges it names (from DIR or DIR/mcp, DIR/cdu),\n"
    "       drives them through the simulated aircraft, prints each failed expectation as\n"
    "       file:line and ends with 'N passed, N failed'. Exit status 0 when nothing failed.\n"
    "       Paths in the scenario are taken from its folder; render writes its pictures\n"
    "       under --output-dir (by default the build's pictures folder).\n"
    "       --areas outlines every mouse area with its name on each picture.\n"
    "       --verbose prints every command with the key events it sent and what changed.\n"
    "names  Lists every element, mouse area, variable and key event name the scenario\n"
    "       language takes for that gauge, with what each is.\n"
    "trace  Plays a seeded random session of one gauge and prints, after every step,\n"
    "       every text, icon state, highlight, returned value, key event and block byte.\n"
    "       Two builds given the same seed must print the same bytes. --digest M prints\n"
    "       instead one line each M steps, with a digest of the lines of those steps;\n"
    "       --from S prints the lines of step S and after only.\n"
    "repl   Reads scenario commands on standard input, one a line, and answers each with\n"
    "       one line of JSON; the line 'state' answers with the whole session.\n"
    "serve  Serves the workbench page on http://127.0.0.1:8098/ (or port N) until Ctrl-C;\n"
    "       --wine drives the real .gau files through the Windows build of the host.\n"
    "       Natively each workbench has an \"NDPassData\" of its own; --shared-block joins\n"
    "       the machine's, to talk to a navigation display in another process.\n"
    "--fpu  The Windows build only: every call into a gauge runs with the x87 precision\n"
    "       set to B bits (24, 53 or 64), as the simulator's process may leave it (Direct3D\n"
    "       sets 24); the host's own work keeps its own. Without it the gauges run in the\n"
    "       host's (64 bits).\n"
    "The scenario commands and their limits: host/scenario/scenario.h.\n";

int usageError(const std::string& message)
{
    std::cerr << "zeltra-host: " << message << "\n(zeltra-host --help prints the usage)\n";
    return 2;
}

// --fpu 24|53|64 among the arguments of a command that runs gauges: taken out
// of them and set for every call into a gauge. Returns 0, or the exit status
// after a message.
int takeFpuPrecision(int& argc, char** argv)
{
    for (int n = 2; n < argc; ++n) {
        if (std::strcmp(argv[n], "--fpu") != 0) {
            continue;
        }
        int bits = n + 1 < argc ? host::parseFpuPrecision(argv[n + 1]) : 0;
        if (bits == 0) {
            return usageError("--fpu takes the x87 precision in bits: 24, 53 or 64");
        }
        if (!fpuPrecisionSettable()) {
            std::cerr << "zeltra-host: --fpu sets the x87 precision the simulator leaves its "
                         "gauges in; this build has no such setting (its gauges compute in SSE "
                         "registers): give it to the Windows build, zeltra-host.exe\n";
            return 2;
        }
        host::setGaugeFpuPrecision(bits);
        std::copy(argv + n + 2, argv + argc, argv + n);
        argc -= 2;
        --n;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string command = argc > 1 ? argv[1] : "";
    if (command.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    if (command == "help" || command == "--help" || command == "-h") {
        std::cout << kUsage;
        return 0;
    }
    if (command == "--version" || command == "version") {
        std::cout << "zeltra-host " << ZELTRA_VERSION << "\n";
        return 0;
    }
    if (command == "run" || command == "repl" || command == "trace") {
        if (int status = takeFpuPrecision(argc, argv); status != 0) {
            return status;
        }
    }
    if (command == "trace") {
        return host::traceCommand(argc - 2, argv + 2, ZELTRA_DEFAULT_MODULE_DIR,
                                  ZELTRA_MODULE_SUFFIX, kUsage);
    }
    if (command != "run" && command != "names" && command != "repl" && command != "serve") {
        return usageError("unknown command " + command +
                          "; the commands are run, names, trace, repl, serve and help");
    }
    host::ScenarioOptions options;
    options.moduleDir = ZELTRA_DEFAULT_MODULE_DIR;
    options.moduleSuffix = ZELTRA_MODULE_SUFFIX;
    options.resourceDir = ZELTRA_DEFAULT_RESOURCE_DIR;
    options.outputDir = ZELTRA_DEFAULT_OUTPUT_DIR;
    if (command == "serve") {
        std::string buildDir = std::filesystem::path(options.moduleDir).parent_path().string();
        return host::serveCommand(std::vector<std::string>(argv + 2, argv + argc), options,
                                  ZELTRA_REPOSITORY_DIR, buildDir);
    }
    std::string subject;
    for (int n = 2; n < argc; ++n) {
        std::string argument = argv[n];
        bool takesFolder = argument == "--module-dir" ||
                           ((command == "run" || command == "repl") &&
                            (argument == "--resource-dir" || argument == "--output-dir"));
        if (takesFolder && n + 1 >= argc) {
            return usageError(argument + " needs a folder after it");
        }
        if (argument == "--module-dir") {
            options.moduleDir = argv[++n];
        } else if (takesFolder && argument == "--resource-dir") {
            options.resourceDir = argv[++n];
        } else if (takesFolder && argument == "--output-dir") {
            options.outputDir = argv[++n];
        } else if (command == "run" && (argument == "--verbose" || argument == "-v")) {
            options.verbose = true;
        } else if (command == "run" && argument == "--areas") {
            options.outlineAreas = true;
        } else if (argument.rfind("-", 0) == 0) {
            return usageError("unknown option " + argument + " for " + command);
        } else if (subject.empty()) {
            subject = argument;
        } else {
            return usageError("one " + std::string(command == "run" ? "scenario" : "gauge") +
                              " at a time: " + subject + " and " + argument + " given");
        }
    }
    if (command == "repl") {
        if (!subject.empty()) {
            return usageError("repl reads its commands from standard input, not " + subject);
        }
        return host::runRepl(options, std::cin, std::cout);
    }
    if (subject.empty()) {
        return usageError(command == "run" ? "run needs a scenario file"
                                           : "names needs a gauge: mcp or fmc");
    }
    if (command == "names") {
        std::string error;
        if (!host::printNames(subject, options, std::cout, error)) {
            std::cerr << "zeltra-host: " << error << "\n";
            return 1;
        }
        return 0;
    }
    host::ScenarioResult result = host::runScenarioFile(subject, options, std::cout);
    std::cout.flush();
    return result.failed == 0 ? 0 : 1;
}
