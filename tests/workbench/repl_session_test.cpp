// The repl's answers: one JSON line for each command, the command's own
// failures, events and faults in it, nothing changed by a command that
// failed, and valid JSON whatever bytes a gauge or a scenario produced.
#include "host/scenario/repl_session.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace {

using nlohmann::json;

host::ScenarioOptions nativeOptions()
{
    host::ScenarioOptions options;
    options.moduleDir = "no-such-folder";
    options.resourceDir = ZELTRA_RESOURCE_DIR;
    return options;
}

json ask(host::ReplSession& session, const std::string& line)
{
    std::string answer = session.answer(line);
    EXPECT_EQ(answer.find('\n'), std::string::npos) << answer;
    return json::parse(answer);
}

const json& element(const json& state, const std::string& gauge, const std::string& name)
{
    for (const json& entry : state["gauges"]) {
        if (entry["name"] == gauge) {
            for (const json& shown : entry["elements"]) {
                if (shown["name"] == name) {
                    return shown;
                }
            }
        }
    }
    static const json none;
    return none;
}

TEST(ReplSession, EachCommandAnswersWithItsEventsAndTheStateShowsWhatChanged)
{
    host::ReplSession session(nativeOptions());
    for (const char* line : {"load " ZELTRA_MCP_MODULE " as mcp", "install", "update"}) {
        EXPECT_TRUE(ask(session, line)["ok"]) << line;
    }
    json click = ask(session, "click hdg-up");
    EXPECT_TRUE(click["ok"]);
    ASSERT_EQ(click["events"].size(), 1u);
    EXPECT_EQ(click["events"][0]["event"], "0x10157");
    EXPECT_EQ(click["events"][0]["name"], "selected heading increase");
    ask(session, "update");

    json state = ask(session, "state")["state"];
    EXPECT_EQ(element(state, "mcp", "hdg-window")["text"], "091");
    EXPECT_EQ(state["variables"]["selected-heading"], 91.0);
    EXPECT_EQ(state["block"].get<std::string>().size(), 120u);
    EXPECT_EQ(state["log"][0]["event"], "0x10157");
    const json& gauge = state["gauges"][0];
    EXPECT_EQ(gauge["width"], 594);
    EXPECT_EQ(gauge["height"], 96);
    EXPECT_EQ(gauge["areas"].size(), 37u);
}

TEST(ReplSession, AFailedCommandSaysWhyAndChangesNothing)
{
    host::ReplSession session(nativeOptions());
    ask(session, "load " ZELTRA_MCP_MODULE " as mcp");
    ask(session, "install");
    ask(session, "update");
    json before = ask(session, "state")["state"];
    struct Case {
        const char* line;
        const char* failure;
    };
    const Case cases[] = {
        {"click no-such-area", "mcp has no mouse area \"no-such-area\""},
        {"click 0 95", "no mouse area of mcp takes a click at (0, 95)"},
        {"set flaps 5", "no variable \"flaps\""},
        {"expect text hdg-window \"100\"", "text of hdg-window: expected \"100\", shown \"090\""},
        {"frobnicate", "unknown command \"frobnicate\""},
        {"echo \"unclosed", "quoted text is not closed"},
    };
    for (const Case& test : cases) {
        json answer = ask(session, test.line);
        EXPECT_FALSE(answer["ok"]) << test.line;
        ASSERT_EQ(answer["failures"].size(), 1u) << test.line;
        EXPECT_NE(answer["failures"][0].get<std::string>().find(test.failure), std::string::npos)
            << answer["failures"][0];
    }
    json after = ask(session, "state")["state"];
    EXPECT_EQ(after["gauges"], before["gauges"]);
    EXPECT_EQ(after["variables"], before["variables"]);
    EXPECT_EQ(after["block"], before["block"]);
    EXPECT_EQ(after["log"], before["log"]);
}

TEST(ReplSession, AnyBytesInATextStillMakeOneLineOfValidJson)
{
    host::ReplSession session(nativeOptions());
    json answer = ask(session, "echo \"\\xFF\\x01\\\"\\\\\\n\"");
    EXPECT_TRUE(answer["ok"]);
    // Each byte travels as the character of its number: 0xFF as U+00FF.
    EXPECT_EQ(answer["output"].get<std::string>(), "\u00FF\x01\"\\\n\n");
}

TEST(ReplSession, TheCommandLineProgramAnswersEveryLineInOrder)
{
    std::istringstream in("state\nfrobnicate\n\n");
    std::ostringstream out;
    EXPECT_EQ(host::runRepl(nativeOptions(), in, out), 0);
    std::istringstream lines(out.str());
    std::vector<json> answers;
    for (std::string line; std::getline(lines, line);) {
        answers.push_back(json::parse(line));
    }
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_TRUE(answers[0]["ok"]);
    EXPECT_FALSE(answers[1]["ok"]);
    EXPECT_TRUE(answers[2]["ok"]);  // an empty line is an empty command
}

}  // namespace
