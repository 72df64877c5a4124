// `replay <file>` in the repl: the file's commands run as the same commands
// sent one by one would (the same state and log after them), answered once;
// stopped at the first the host refuses, which it names with its line, the
// rest not run, but not by faults the gauges made; and a file past the
// limit, or none, refused with nothing run.
#include "host/scenario/repl_replay.h"
#include "host/scenario/repl_session.h"
#include "tests/workbench/repl_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

using repl_tests::ask;
using repl_tests::nativeOptions;

const char* const kSetUp[] = {"load " ZELTRA_MCP_MODULE " as mcp", "install", "update"};

// A session with the gauge installed. One at a time: a module's records
// exist once a process, and two sessions would share them.
std::unique_ptr<host::ReplSession> setUpSession()
{
    auto session = std::make_unique<host::ReplSession>(nativeOptions());
    for (const char* line : kSetUp) {
        EXPECT_TRUE(ask(*session, line)["ok"]) << line;
    }
    return session;
}

class ReplReplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() /
                  ("zeltra-repl-replay-" +
                   std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        session_ = setUpSession();
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string write(const std::vector<std::string>& lines)
    {
        std::string path = (folder_ / "session.scn").string();
        std::ofstream file(path, std::ios::binary);
        for (const std::string& line : lines) {
            file << line << "\n";
        }
        return path;
    }
    json replay(const std::vector<std::string>& lines)
    {
        return ask(*session_, "replay " + write(lines));
    }
    std::string heading() { return headingOf(*session_); }
    static std::string headingOf(host::ReplSession& session)
    {
        json state = ask(session, "state")["state"];
        for (const json& element : state["gauges"][0]["elements"]) {
            if (element["name"] == "hdg-window") {
                return element["text"];
            }
        }
        return "";
    }

    fs::path folder_;
    std::unique_ptr<host::ReplSession> session_;
};

TEST_F(ReplReplay, TheFilesCommandsLeaveWhatTheSameCommandsSentOneByOneLeave)
{
    std::vector<std::string> lines;
    for (int n = 0; n < 40; ++n) {
        lines.insert(lines.end(),
                     {"gauge mcp", n % 4 == 3 ? "click hdg-down" : "click hdg-up", "update"});
    }
    lines.push_back("set selected-altitude 12000");
    session_.reset();
    json sent;
    {
        std::unique_ptr<host::ReplSession> oneByOne = setUpSession();
        for (const std::string& line : lines) {
            EXPECT_TRUE(ask(*oneByOne, line)["ok"]) << line;
        }
        sent = ask(*oneByOne, "state")["state"];
    }
    session_ = setUpSession();

    json answer = replay(lines);
    EXPECT_TRUE(answer["ok"]) << answer;
    EXPECT_EQ(answer["replayed"], lines.size());
    EXPECT_EQ(answer["version"], std::size(kSetUp) + lines.size());
    EXPECT_TRUE(answer["failures"].empty());
    // One answer for them all: no command's own.
    EXPECT_FALSE(answer.contains("answers"));
    json replayed = ask(*session_, "state")["state"];
    EXPECT_EQ(replayed["gauges"], sent["gauges"]);
    EXPECT_EQ(replayed["variables"], sent["variables"]);
    EXPECT_EQ(replayed["block"], sent["block"]);
    EXPECT_EQ(replayed["log"], sent["log"]);
    EXPECT_EQ(heading(), "110");
}

TEST_F(ReplReplay, TheFirstCommandRefusedStopsItThereNamedWithItsLine)
{
    struct Case {
        const char* name;
        std::string refusedLine;
        const char* failure;
        bool runs;  // whether the runner took the line, counting it a command
    };
    const Case cases[] = {
        {"no such area", "click no-such-area", "mcp has no mouse area \"no-such-area\"", true},
        {"unknown command", "frobnicate", "unknown command \"frobnicate\"", true},
        {"a carriage return", "update\r", "a command is one line of text", false},
    };
    int clicks = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        uint64_t version = ask(*session_, "state")["version"];
        json answer =
            replay({"click hdg-up", "update", test.refusedLine, "click hdg-up", "update"});
        EXPECT_FALSE(answer["ok"]);
        EXPECT_EQ(answer["replayed"], 2);
        EXPECT_EQ(answer["line"], 3);
        EXPECT_EQ(answer["command"], test.refusedLine);
        ASSERT_EQ(answer["failures"].size(), 1u) << answer;
        EXPECT_NE(answer["failures"][0].get<std::string>().find(test.failure), std::string::npos)
            << answer["failures"][0];
        EXPECT_EQ(answer["version"], version + (test.runs ? 3 : 2));
        // The two before it ran, none after it.
        EXPECT_EQ(heading(), "0" + std::to_string(90 + ++clicks));
    }
}

TEST_F(ReplReplay, AGaugesFaultsAreLoggedAndTheReplayGoesOnPastThem)
{
    // A panel whose mistakes (a gauge file not there) are faults, as the
    // session met them the first time.
    std::ofstream(folder_ / "panel.cfg") << "[Window00]\n"
                                            "size_mm=800,200\n"
                                            "position=6\n"
                                            "gauge00=Zeltra.MCP, 0, 0, 594\n"
                                            "gauge01=Not.There, 600, 0, 100, 50\n";
    session_.reset();
    host::ScenarioOptions options = nativeOptions();
    // The build tree's modules, each in its gauge's folder.
    options.moduleDir = fs::path(ZELTRA_MCP_MODULE).parent_path().parent_path().string();
    session_ = std::make_unique<host::ReplSession>(options);
    json answer =
        replay({"panel " + (folder_ / "panel.cfg").string(), "update", "click hdg-up", "update"});
    EXPECT_TRUE(answer["ok"]) << answer;
    EXPECT_EQ(answer["replayed"], 4);
    json log = ask(*session_, "state")["state"]["log"];
    ASSERT_EQ(log.size(), 2u) << log;
    EXPECT_EQ(log[0]["text"], "selected heading increase");
    EXPECT_TRUE(log[1]["fault"]);
    EXPECT_NE(log[1]["text"].get<std::string>().find("Not.There"), std::string::npos) << log[1];
}

TEST_F(ReplReplay, AFileOverTheLimitOrNoneIsRefusedWithNothingRun)
{
    std::vector<std::string> atTheLimit(host::kReplayLimit, "update");
    json whole = replay(atTheLimit);
    EXPECT_TRUE(whole["ok"]) << whole["failures"];
    EXPECT_EQ(whole["replayed"], host::kReplayLimit);

    uint64_t version = ask(*session_, "state")["version"];
    std::vector<std::string> overTheLimit(host::kReplayLimit, "update");
    overTheLimit[0] = "click hdg-up";
    overTheLimit.push_back("update");
    struct Case {
        const char* name;
        std::string line;
        const char* failure;
    };
    const Case cases[] = {
        {"over the limit", "replay " + write(overTheLimit), "holds more than 50000 commands"},
        {"no such file", "replay " + (folder_ / "missing.scn").string(), "missing.scn"},
        {"a folder", "replay " + folder_.string(), "folder"},
        {"no file named", "replay", "usage: replay <file>"},
    };
    for (const Case& test : cases) {
        json answer = ask(*session_, test.line);
        EXPECT_FALSE(answer["ok"]) << test.name;
        ASSERT_EQ(answer["failures"].size(), 1u) << test.name;
        EXPECT_NE(answer["failures"][0].get<std::string>().find(test.failure), std::string::npos)
            << test.name << ": " << answer["failures"][0];
        EXPECT_EQ(answer["version"], version) << test.name;
    }
    EXPECT_EQ(heading(), "090");
}

}  // namespace
