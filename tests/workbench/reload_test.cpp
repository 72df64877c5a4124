// The pieces of reload on save that decide something: the saves the watch
// sees, which modules a saved file touches, when a burst of saves is over,
// what of a failed build the page shows, and the session log's bound.
#include "host/serve/host_command.h"
#include "host/serve/module_builds.h"
#include "host/serve/session_log.h"
#include "host/system/child_process.h"
#include "host/system/file_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace std::chrono_literals;
using host::serve::SaveDebounce;

// Every file an editor leaves saved is seen, in folders made after the
// watch began too, each by its path; a file only made is seen once written.
TEST(ReloadOnSave, TheWatchSeesFilesWrittenRenamedIntoPlaceAndRemovedInNewFoldersToo)
{
    std::string error;
    std::string root = makePrivateFolder("zeltra-watch-", error);
    ASSERT_FALSE(root.empty()) << error;
    std::filesystem::create_directories(root + "/mcp");
    FileWatch watch;
    ASSERT_TRUE(watch.start({root + "/mcp", root + "/missing"}, error)) << error;
    auto seen = [&watch] {
        std::vector<std::string> changed;
        while (watch.wait(changed, 200)) {
        }
        return changed;
    };
    std::ofstream(root + "/mcp/windows.cpp") << "saved";
    EXPECT_EQ(seen(), std::vector<std::string>{root + "/mcp/windows.cpp"});
    std::ofstream(root + "/mcp/.windows.cpp.tmp") << "saved safely";
    std::filesystem::rename(root + "/mcp/.windows.cpp.tmp", root + "/mcp/lamps.cpp");
    EXPECT_EQ(seen(),
              (std::vector<std::string>{root + "/mcp/.windows.cpp.tmp", root + "/mcp/lamps.cpp"}));
    std::filesystem::create_directories(root + "/mcp/new");
    seen();
    std::ofstream(root + "/mcp/new/part.h") << "saved";
    std::filesystem::remove(root + "/mcp/windows.cpp");
    EXPECT_EQ(seen(),
              (std::vector<std::string>{root + "/mcp/new/part.h", root + "/mcp/windows.cpp"}));
    // A folder moved in whole: what it holds counts as saved, and is watched.
    std::filesystem::create_directories(root + "/elsewhere/inner");
    std::ofstream(root + "/elsewhere/inner/moved.cpp") << "saved";
    std::filesystem::rename(root + "/elsewhere", root + "/mcp/moved");
    EXPECT_EQ(seen(), std::vector<std::string>{root + "/mcp/moved/inner/moved.cpp"});
    std::ofstream(root + "/mcp/moved/inner/moved.cpp") << "saved again";
    EXPECT_EQ(seen(), std::vector<std::string>{root + "/mcp/moved/inner/moved.cpp"});
    removeFolder(root);
}

TEST(ReloadOnSave, ASavedFileRebuildsTheModulesItsFolderGoesInto)
{
    struct Row {
        const char* path;
        const char* rebuilt;
    };
    // clang-format off
    const Row rows[] = {
        {"mcp/windows.cpp",                "Zeltra.MCP"},
        {"cdu/standby.h",                  "Zeltra.FMC"},
        {"framework/records.h",            "Zeltra.MCP Zeltra.FMC"},
        {"platform/text_format.cpp",       "Zeltra.MCP Zeltra.FMC"},
        {"resources/mcp/bitmap_2000.bmp",  "Zeltra.MCP"},
        {"resources/cdu/cdu_resources.rc", "Zeltra.FMC"},
        {"resources/README.md",            ""},
        {"host/serve/workbench.cpp",       ""},
        {"host/system/file_watch_linux.cpp", ""},  // the host's own system calls: no gauge's
        {"host/system/child_process.h",    ""},
        {"web/workbench.js",               ""},
        {"mcpx/windows.cpp",               ""},
        {"mcp/.windows.cpp.swp",           ""},   // an editor's scratch files
        {"mcp/windows.cpp~",               ""},
        {"mcp/4913",                       ""},
        {"cdu/#standby.cpp#",              ""},
    };
    // clang-format on
    for (size_t n = 0; n < std::size(rows); ++n) {
        std::string rebuilt;
        for (const host::GaugeNames* gauge : host::serve::modulesTouchedBy(rows[n].path)) {
            rebuilt += (rebuilt.empty() ? "" : " ") + std::string(gauge->gaugeName);
        }
        EXPECT_EQ(rebuilt, rows[n].rebuilt) << "row " << n << ": " << rows[n].path;
    }
    // The watch covers the gauges' folders and nothing of the host's.
    EXPECT_EQ(host::serve::watchedFolders(),
              (std::vector<std::string>{"mcp", "cdu", "framework", "platform", "resources"}));
}

TEST(ReloadOnSave, ABurstOfSavesBuildsOnceQuietOrOnceItHasLastedTheLongestWait)
{
    SaveDebounce debounce(200ms, 2000ms);
    auto start = SaveDebounce::Clock::time_point{} + 1h;
    EXPECT_FALSE(debounce.due(start));
    // An editor's save: write, rename, touch, within a few milliseconds.
    debounce.saw(start);
    debounce.saw(start + 3ms);
    debounce.saw(start + 5ms);
    EXPECT_FALSE(debounce.due(start + 204ms));
    EXPECT_TRUE(debounce.due(start + 205ms));
    debounce.take();
    EXPECT_FALSE(debounce.due(start + 10s));
    // Saves that never pause (a tool rewriting files) still build.
    for (auto at = start + 10s; at < start + 13s; at += 100ms) {
        debounce.saw(at);
        EXPECT_EQ(debounce.due(at), at - (start + 10s) >= 2000ms) << (at - start).count();
    }
}

TEST(ReloadOnSave, AFailedBuildShowsItsFirstErrorAndWhatFollowsWithinTheBounds)
{
    std::string output =
        "[ 50%] Building CXX object mcp/windows.cpp.o\n"
        "mcp/windows.cpp:70:83: error: expected ';' before 'return'\n";
    for (int n = 0; n < 40; ++n) {
        output += "   " + std::to_string(n) + " | context\n";
    }
    std::string shown = host::serve::firstMessages(output);
    EXPECT_EQ(shown.rfind("mcp/windows.cpp:70:83: error:", 0), 0u) << shown;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 20);
    // A line longer than the bound is cut at it.
    std::string longLine = "x.cpp:1:1: error: " + std::string(10000, 'y') + "\n";
    EXPECT_EQ(host::serve::firstMessages(longLine).size(), host::serve::kShownBytes);
    // No line says "error": the last lines, where make says why it stopped.
    std::string quiet;
    for (int n = 0; n < 30; ++n) {
        quiet += "line " + std::to_string(n) + "\n";
    }
    EXPECT_EQ(host::serve::firstMessages(quiet).rfind("line 10\n", 0), 0u);
}

TEST(HostCommand, TheHostsCommandLineIsRenderedFromItsDescriptionNativelyAndUnderWine)
{
    using Line = std::vector<std::string>;
    host::serve::HostCommand native{"zeltra-host", {}, "build/native", "resources", "p", {}, {}};
    host::serve::HostCommand wine{"zeltra-host.exe", "win32-env.sh", "gau", {}, {}, "out",
                                  {"--fpu", "24"}};
    struct Case {
        const char* name;
        host::serve::HostCommand command;
        Line argv;
    };
    const Case cases[] = {
        {"native",
         native,
         {"zeltra-host", "repl", "--module-dir", "build/native", "--resource-dir", "resources",
          "--picture-dir", "p"}},
        {"under Wine, its options last",
         wine,
         {"win32-env.sh", "run", "zeltra-host.exe", "repl", "--module-dir", "gau", "--output-dir",
          "out", "--fpu", "24"}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.command.argv(), test.argv) << test.name;
    }
    // A reload's folder of modules is its own, the rest as it was.
    host::serve::HostCommand reloaded = native;
    reloaded.moduleDir = "/tmp/w/modules-3";
    EXPECT_EQ(reloaded.argv(), (Line{"zeltra-host", "repl", "--module-dir", "/tmp/w/modules-3",
                                     "--resource-dir", "resources", "--picture-dir", "p"}));
    EXPECT_TRUE(host::serve::HostCommand{}.empty());
}

TEST(SessionLog, KeepsEveryCommandWithTheClocksTicksAsOneRunAndNothingPastItsBound)
{
    host::serve::SessionLog log(6);
    log.add({"gauge mcp", "click hdg-up", "update"});
    log.add({"run 0.25 every 0.25"});
    log.add({"run 0.25 every 0.25"});
    log.add({"run 0.25 every 0.25"});
    EXPECT_EQ(log.commands(), (std::vector<std::string>{"gauge mcp", "click hdg-up", "update",
                                                        "run 0.75 every 0.25"}));
    EXPECT_TRUE(log.whole());
    log.add({"set selected-heading 90", "update"});
    EXPECT_TRUE(log.whole());
    // One more would be past the bound: a part of a session replayed is a
    // state no one made, so none is kept.
    log.add({"update"});
    EXPECT_FALSE(log.whole());
    EXPECT_TRUE(log.commands().empty());
    log.add({"update"});
    EXPECT_TRUE(log.commands().empty());
    log.clear();
    log.add({"update"});
    EXPECT_TRUE(log.whole());
    EXPECT_EQ(log.commands().size(), 1u);
}

}  // namespace
