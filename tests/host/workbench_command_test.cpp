// The command a failed run prints to open its scenario in the workbench works
// as printed where the run started: `make run` from the project's root with
// a host of its own build, else the host's own path on a port that was free.
#include "host/scenario/scenario.h"

#include <gtest/gtest.h>

namespace {

TEST(WorkbenchCommand, WorksAsPrintedWhereTheRunStarted)
{
    const std::string root = "/home/pat/zeltra";
    const std::string host = root + "/build/native/host/zeltra-host";
    const struct {
        const char* what;
        // In the rows' order: the host's path, the folder the run started in, the root, the usual
        // port, whether it is free, and the port to use instead, 0 for none. So false with 8099
        // gives PORT=8099, while a free 8098 leaves PORT out of make run.
        host::WorkbenchPlace place;
        const char* file;
        const char* command;
    } cases[] = {
        {"the root, its build, the port free",
         {host, root, root, 8098, true, 0},
         "scenarios/mcp-session.scn",
         "make run SCENARIO=scenarios/mcp-session.scn:12"},
        {"the root named with a closing slash",
         {host, root + "/", root, 8098, true, 0},
         "scenarios/mcp-session.scn",
         "make run SCENARIO=scenarios/mcp-session.scn:12"},
        {"make run's port taken",
         {host, root, root, 8098, false, 8099},
         "scenarios/mcp-session.scn",
         "make run PORT=8099 SCENARIO=scenarios/mcp-session.scn:12"},
        {"another build folder",
         {root + "/b2/native/host/zeltra-host", root, root, 8098, true, 0},
         "scenarios/x.scn",
         "make run BUILD=b2 SCENARIO=scenarios/x.scn:12"},
        {"a folder below the root",
         {host, root + "/scenarios", root, 8098, true, 0},
         "mcp-session.scn",
         "/home/pat/zeltra/build/native/host/zeltra-host serve --port 8098 "
         "--scenario mcp-session.scn:12"},
        {"elsewhere, the port taken",
         {host, "/tmp", root, 8098, false, 8101},
         "x.scn",
         "/home/pat/zeltra/build/native/host/zeltra-host serve --port 8101 --scenario x.scn:12"},
        {"elsewhere, no port near free",
         {host, "/tmp", root, 8098, false, 0},
         "x.scn",
         "/home/pat/zeltra/build/native/host/zeltra-host serve --port 0 --scenario x.scn:12"},
        {"an installed host in the root",
         {"/usr/bin/zeltra-host", root, root, 8098, true, 0},
         "scenarios/x.scn",
         "/usr/bin/zeltra-host serve --port 8098 --scenario scenarios/x.scn:12"},
        {"a host under another tree's build",
         {"/srv/other/build/native/host/zeltra-host", root, root, 8098, true, 0},
         "x.scn",
         "/srv/other/build/native/host/zeltra-host serve --port 8098 --scenario x.scn:12"},
        {"blanks and quotes quoted for the shell",
         {"/home/pat/my tools/zeltra-host", "/tmp", root, 8098, true, 0},
         "it's here.scn",
         "'/home/pat/my tools/zeltra-host' serve --port 8098 --scenario 'it'\\''s here.scn:12'"},
        {"the Windows build, which serves no workbench",
         {"", root, root, 0, false, 0},
         "x.scn",
         "the native host's serve --wine --scenario x.scn:12"},
    };
    for (const auto& c : cases) {
        // The 12 returns as the suffix :12, inside the quotes when the file's name needs them.
        // EXPECT_EQ lets the later rows run after a failure.
        EXPECT_EQ(host::workbenchCommand(c.file, 12, c.place), c.command) << c.what;
    }
}

}  // namespace
