// The child host's command line, said once: which host runs (this program
// natively, or the Windows build through scripts/win32-env.sh under Wine),
// on which modules, with which folders and options. The flying session, the
// scenario player and each reload's host start from the same description,
// each changing only what is its own (the modules' folder, the picture and
// output folders), and render it as argv where the child starts.
#pragma once

#include <string>
#include <vector>

namespace host::serve {

struct HostCommand {
    std::string program;      // the host: zeltra-host natively, zeltra-host.exe under Wine
    std::string wineScript;   // win32-env.sh, which runs the program under Wine; empty: natively
    std::string moduleDir;    // --module-dir
    std::string resourceDir;  // --resource-dir; empty: the host's own default
    std::string pictureDir;   // --picture-dir; empty: no pictures drawn
    std::string outputDir;    // --output-dir; empty: the host's own default
    // More options for the host's repl, last (--fpu B, for the Windows host).
    std::vector<std::string> options;

    // Whether a host is described at all (a player without one has none).
    bool empty() const { return program.empty(); }
    // [win32-env.sh run] <program> repl --module-dir DIR [--resource-dir DIR]
    // [--picture-dir DIR] [--output-dir DIR] <options>
    std::vector<std::string> argv() const;
};

}  // namespace host::serve
