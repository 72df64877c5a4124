// A scenario played a line at a time in the repl meets what `zeltra-host run`
// reports of it, line for line: the same numbers (comments, blank lines, a
// byte-order mark and CR-LF endings counted as run counts them), the same
// messages for bad lines, the "not a scenario file" stop and the empty
// scenario's failure; and the steps stop where they are asked to.
#include "host/scenario/repl_session.h"
#include "tests/workbench/repl_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

using repl_tests::ask;

host::ScenarioOptions nativeOptions(const fs::path& folder)
{
    host::ScenarioOptions options = repl_tests::nativeOptions();
    options.outputDir = (folder / "output").string();
    return options;
}

class ReplPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() /
                  ("zeltra-repl-play-" +
                   std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string write(const std::string& name, const std::string& text)
    {
        std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    fs::path folder_;
};

// What run prints of each failure, "file:line: message", in order.
std::vector<std::string> runFailures(const std::string& file, const host::ScenarioOptions& options)
{
    std::ostringstream out;
    host::runScenarioFile(file, options, out);
    std::vector<std::string> failures;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(file + ":")) {
            failures.push_back(line);
        }
    }
    return failures;
}

TEST_F(ReplPlay, EachLinesFailuresAreWhatRunReportsAtThatLine)
{
    const std::string mcp = "load " ZELTRA_MCP_MODULE " as mcp\n";
    struct Case {
        const char* name;
        std::string text;
        int failures;  // how many run reports, to know the case shows something
    };
    const Case cases[] = {
        {"bad-lines", "# a comment\n\necho \"a\"\nfrobnicate\nexpect wonders\necho \"unclosed\n",
         3},
        {"gauge", mcp + "install\nupdate\nexpect text hdg-window \"100\"\nclick no-such-area\n", 2},
        {"marked-crlf", "\xEF\xBB\xBF# marked\r\necho \"x\"\r\nbogus\r\n", 1},
        {"long-line", "echo \"a\"\n" + std::string(1200, 'x') + "\n", 1},
        {"not-a-scenario", "\x89PNG\nIHDR x\n\x01\x02\nIDAT\nzz zz\nIEND\necho \"never\"\n", 6},
        {"empty", "", 1},
        {"comments-only", "# nothing\n\n# to run\n", 1},
    };
    for (const Case& test : cases) {
        std::string file = write(std::string(test.name) + ".scn", test.text);
        host::ScenarioOptions options = nativeOptions(folder_);
        std::vector<std::string> expected = runFailures(file, options);
        EXPECT_EQ(expected.size(), static_cast<size_t>(test.failures)) << test.name;

        host::ReplSession session(options);
        json opened = ask(session, "play \"" + file + "\"");
        ASSERT_TRUE(opened["ok"]) << opened;
        std::vector<std::string> played;
        for (int guard = 0; guard < 100 && !ask(session, "state")["state"]["play"]["over"];
             ++guard) {
            json stepped = ask(session, "step");
            for (const json& ran : stepped["ran"]) {
                for (const json& failure : ran["failures"]) {
                    played.push_back(file + ":" + std::to_string(ran["line"].get<int>()) + ": " +
                                     failure.get<std::string>());
                }
            }
        }
        EXPECT_EQ(played, expected) << test.name;
    }
}

TEST_F(ReplPlay, StepsStopWhereAskedAndRefuseWhatCannotBe)
{
    std::string file = write("steps.scn",
                             "# steps\n"             // 1
                             "echo \"one\"\n"        // 2
                             "\n"                    // 3
                             "echo \"two\"\n"        // 4
                             "expect selection 7\n"  // 5: fails
                             "echo \"three\"\n"      // 6
                             "expect wonders\n");    // 7: fails
    host::ReplSession session(nativeOptions(folder_));
    EXPECT_FALSE(ask(session, "step")["ok"]);  // nothing held yet
    ASSERT_TRUE(ask(session, "play \"" + file + "\"")["ok"]);
    EXPECT_FALSE(ask(session, "echo \"aside\"")["ok"]);  // only steps while playing

    json step = ask(session, "step-to 4");
    EXPECT_TRUE(step["ok"]);
    EXPECT_EQ(step["play"]["line"], 4);
    // Lines holding a command, each with its result; blank lines and comments none.
    ASSERT_EQ(step["ran"].size(), 2u);
    EXPECT_EQ(step["ran"][0]["line"], 2);
    EXPECT_EQ(step["ran"][1]["line"], 4);

    json behind = ask(session, "step-to 2");
    EXPECT_FALSE(behind["ok"]);
    EXPECT_EQ(behind["failures"][0], "line 2 is not ahead: the scenario stands after line 4 of 7");

    json failure = ask(session, "step-to failure");
    EXPECT_FALSE(failure["ok"]);
    EXPECT_EQ(failure["play"]["line"], 5);
    EXPECT_EQ(failure["ran"].back()["line"], 5);
    EXPECT_FALSE(failure["play"]["over"]);

    json toEnd = ask(session, "step-to 7");
    EXPECT_EQ(toEnd["play"]["line"], 7);
    EXPECT_TRUE(toEnd["play"]["over"]);
    EXPECT_EQ(toEnd["play"]["failed"], 2);
    // The run's closing line, as run prints it.
    EXPECT_NE(toEnd["output"].get<std::string>().find("0 passed, 2 failed"), std::string::npos)
        << toEnd["output"];
    EXPECT_EQ(ask(session, "step")["failures"][0],
              "the scenario has run to its end: play it again to start over");
    EXPECT_EQ(ask(session, "state")["state"]["play"]["results"].size(), 5u);
}

// A scenario someone sent, opened from a link, must run no code of its own:
// it loads the project's gauges by name and no module a path names (its own
// bytes among them), and opens no panel, whose gauges are files too.
TEST_F(ReplPlay, ASentScenarioLoadsOnlyTheProjectsGauges)
{
    std::string file = write("sent.scn", "load " ZELTRA_MCP_MODULE
                                         " as mcp\n"           // 1
                                         "load sent.scn\n"     // 2
                                         "panel sent.cfg\n");  // 3
    for (bool sent : {false, true}) {
        host::ReplSession session(nativeOptions(folder_));
        ASSERT_TRUE(ask(session, "play \"" + file + "\"" + (sent ? " gauges-only" : ""))["ok"]);
        json played = ask(session, "step-to 3");
        std::vector<std::string> failed;
        for (const json& result : played["play"]["results"]) {
            if (!result["failures"].empty()) {
                failed.push_back(std::to_string(result["line"].get<int>()) + ": " +
                                 result["failures"][0].get<std::string>());
            }
        }
        if (!sent) {
            // A module by its path loads; a file that is no module does not.
            ASSERT_GE(failed.size(), 1u);
            EXPECT_TRUE(failed[0].starts_with("2: ")) << failed[0];
            continue;
        }
        ASSERT_EQ(failed.size(), 3u) << played.dump();
        EXPECT_EQ(failed[0], "1: this run loads only mcp and fmc, not \"" ZELTRA_MCP_MODULE "\"");
        EXPECT_EQ(failed[1], "2: this run loads only mcp and fmc, not \"sent.scn\"");
        EXPECT_EQ(failed[2], "3: this run opens no panel: a panel loads the gauges it names");
    }
}

TEST_F(ReplPlay, AStepRunsToTheNextLineHoldingACommand)
{
    std::string file = write("comments.scn",
                             "# comments\n"    // 1
                             "\n"              // 2
                             "echo \"one\"\n"  // 3
                             "# between\n"     // 4
                             "frobnicate\n"    // 5: a bad line fails, and is stopped at
                             "echo \"two\"\n"  // 6
                             "\n"              // 7
                             "# the end\n");   // 8
    host::ReplSession session(nativeOptions(folder_));
    ASSERT_TRUE(ask(session, "play \"" + file + "\"")["ok"]);
    std::vector<int> reached;
    std::vector<int> ran;
    for (int guard = 0; guard < 10 && !ask(session, "state")["state"]["play"]["over"]; ++guard) {
        json stepped = ask(session, "step");
        reached.push_back(stepped["play"]["line"].get<int>());
        for (const json& line : stepped["ran"]) {
            ran.push_back(line["line"].get<int>());
        }
    }
    // The last step passes the trailing comments to the end, the run's
    // closing checks belonging to line 6.
    EXPECT_EQ(reached, (std::vector<int>{3, 5, 6, 8}));
    EXPECT_EQ(ran, (std::vector<int>{3, 5, 6}));
}

TEST_F(ReplPlay, PlayWantsAFreshSessionAndAReadableFile)
{
    std::string file = write("fine.scn", "echo \"fine\"\n");
    host::ReplSession used(nativeOptions(folder_));
    ask(used, "load " ZELTRA_MCP_MODULE " as mcp");
    EXPECT_FALSE(ask(used, "play \"" + file + "\"")["ok"]);

    host::ReplSession fresh(nativeOptions(folder_));
    std::string missing = (folder_ / "missing.scn").string();
    EXPECT_EQ(ask(fresh, "play \"" + missing + "\"")["failures"][0],
              "cannot read the scenario " + missing + ": no such file");
    EXPECT_EQ(ask(fresh, "play \"" + folder_.string() + "\"")["failures"][0],
              folder_.string() + ": a folder, not a scenario file: name a .scn file in it");
}

}  // namespace
