// The repl's answers: one JSON line for each command, the command's own
// failures, events and faults in it, nothing changed by a command that
// failed, valid ASCII JSON whatever bytes a gauge or a scenario produced,
// the area a click at a point reached, the log naming events by what they
// do for the gauge, and pictures drawn only when a gauge's look changed.
#include "host/scenario/repl_session.h"
#include "tests/workbench/repl_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

namespace {

using nlohmann::json;

using repl_tests::nativeOptions;

// The answer as the repl writes it: one line of ASCII, read back.
json ask(host::ReplSession& session, const std::string& line)
{
    std::string answer = host::replLine(session.answer(line));
    EXPECT_EQ(answer.find('\n'), std::string::npos) << answer;
    // Read as unsigned char, a stray 0xFF is reported as byte 255 and not as -1. The range 0x20 to
    // 0x7E also refuses tabs, other control characters and DEL.
    for (unsigned char c : answer) {
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << int(c) << " in " << answer;
    }
    return json::parse(answer);
}

// The result refers into the state passed in, so that state has to outlive it: pass a named json,
// not the temporary that ask() returns.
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
    // Static, so the reference stays valid after the return. An element that is not found gives
    // this null, and reading a key such as "text" from a const null throws, so a wrong name fails
    // the test.
    static const json none;
    return none;
}

TEST(ReplSession, EachCommandAnswersWithItsEventsAndTheStateShowsWhatChanged)
{
    host::ReplSession session(nativeOptions());
    // The session carries its state from one command to the next, so the order matters: the click
    // below needs a module that is loaded, installed and updated.
    for (const char* line : {"load " ZELTRA_MCP_MODULE " as mcp", "install", "update"}) {
        EXPECT_TRUE(ask(session, line)["ok"]) << line;
    }
    json click = ask(session, "click hdg-up");
    EXPECT_TRUE(click["ok"]);
    // Asserted, because the next lines index the first event.
    ASSERT_EQ(click["events"].size(), 1u);
    EXPECT_EQ(click["events"][0]["event"], "0x10157");
    EXPECT_EQ(click["events"][0]["name"], "selected heading increase");
    ask(session, "update");

    json state = ask(session, "state")["state"];
    // The window's text has three digits with a leading zero while the variable is a plain number:
    // one click takes the text from 090 to 091 and leaves the variable at 91.0.
    EXPECT_EQ(element(state, "mcp", "hdg-window")["text"], "091");
    EXPECT_EQ(state["variables"]["selected-heading"], 91.0);
    EXPECT_EQ(state["block"].get<std::string>().size(), 120u);
    EXPECT_EQ(state["log"][0]["events"], "0x10157");
    EXPECT_EQ(state["log"][0]["text"], "selected heading increase");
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
    // The baseline is a copy, as the answer it is taken from is gone after this statement.
    json before = ask(session, "state")["state"];
    struct Case {
        const char* line;
        const char* failure;
    };
    // The point (0, 95) lies in the last row of a gauge 96 high, so it is on the gauge and still
    // meets no area. The heading window shows 090 after the set-up, so expecting 100 has to fail.
    const Case cases[] = {
        {"click no-such-area", "mcp has no mouse area \"no-such-area\""},
        {"click 0 95", "no mouse area of mcp takes a click at (0, 95)"},
        {"set flaps 5", "no variable \"flaps\""},
        {"expect text hdg-window \"100\"", "text of hdg-window: expected \"100\", shown \"090\""},
        {"frobnicate", "unknown command \"frobnicate\""},
        {"echo \"unclosed", "quoted text is not closed"},
    };
    // One session takes the whole table, so a change made by any row shows in the comparison after
    // the loop, though not which row made it.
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
    // Once the compiler has read this literal, the command still holds backslash escapes such as
    // \xFF and \n in printable characters. The repl decodes them, which is how the raw bytes get
    // into its output.
    json answer = ask(session, "echo \"\\xFF\\x01\\\"\\\\\\n\"");
    // The first of the two newlines is the \n in the quoted text, the second is the one echo puts
    // at the end.
    EXPECT_TRUE(answer["ok"]);
    // Each byte travels as the character of its number: 0xFF as U+00FF.
    EXPECT_EQ(answer["output"].get<std::string>(), "\u00FF\x01\"\\\n\n");
}

TEST(ReplSession, TheCommandLineProgramAnswersEveryLineInOrder)
{
    std::istringstream in("state\nfrobnicate\n\n");
    std::ostringstream out;
    // The result is 0 although the second command fails: a failure is told in its own answer, and
    // the end of the input ends the run normally.
    EXPECT_EQ(host::runRepl(nativeOptions(), "", in, out), 0);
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

TEST(ReplSession, AClickAtAPointNamesTheAreaTheHitTestChoseOrNullWhereNoneIs)
{
    host::ReplSession session(nativeOptions());
    for (const char* line : {"load " ZELTRA_MCP_MODULE " as mcp", "install", "update"}) {
        ask(session, line);
    }
    json areas = ask(session, "state")["state"]["gauges"][0]["areas"];
    // Stays null if no area has the name, which the assertion after the loop catches before the
    // position is read.
    json up;
    for (const json& area : areas) {
        if (area["name"] == "hdg-up") {
            up = area;
        }
    }
    ASSERT_TRUE(up.is_object());
    // The middle of the area, rounded down: a width of 9 gives x + 4. It keeps the click off the
    // edges, where a neighbouring area might take it.
    int x = up["x"].get<int>() + up["width"].get<int>() / 2;
    int y = up["y"].get<int>() + up["height"].get<int>() / 2;
    json hit = ask(session, "click " + std::to_string(x) + " " + std::to_string(y));
    EXPECT_TRUE(hit["ok"]);
    EXPECT_EQ(hit["area"], "hdg-up");
    json miss = ask(session, "click 0 95");
    EXPECT_FALSE(miss["ok"]);
    // contains() has to come first: on a json that is not const, operator[] adds a missing key as
    // null, so is_null() alone would also pass for an answer without the key.
    EXPECT_TRUE(miss.contains("area") && miss["area"].is_null()) << miss;
    // Only a click at a point says where it landed.
    EXPECT_FALSE(ask(session, "click hdg-up").contains("area"));
}

TEST(ReplSession, TheLogNamesTheRadioUnitsSelectionEventsByWhatTheyDoAndCountsRepeats)
{
    host::ReplSession session(nativeOptions());
    for (const char* line : {"load " ZELTRA_FMC_MODULE " as fmc", "install", "update"}) {
        ask(session, line);
    }
    // One left key and two right keys make three clicks but two log entries, as the equal ones in
    // a row are merged.
    ask(session, "click nav1-left-key");
    ask(session, "click nav1-right-key");
    ask(session, "click nav1-right-key");
    json log = ask(session, "state")["state"]["log"];
    ASSERT_EQ(log.size(), 2u) << log;
    // Newest first: each right key (a standby field) took the simulator's
    // selection off the unit's lines, one entry counted twice.
    EXPECT_EQ(log[0]["text"], "deselect: the simulator's selection taken off the unit's lines");
    // The numbers are those of a single click. The repeat raises the count and does not lengthen
    // this list.
    EXPECT_EQ(log[0]["events"], "0x10081 0x10080");
    EXPECT_EQ(log[0]["count"], 2);
    EXPECT_EQ(log[0]["gauge"], "fmc");
    // The left key selected NAV1 whole in the simulator.
    EXPECT_EQ(log[1]["text"], "select NAV1 whole in the simulator") << log;
    EXPECT_EQ(log[1]["events"], "0x10069 0x10068");
    EXPECT_EQ(log[1]["count"], 1);
}

TEST(ReplSession, StateDrawsAGaugeIntoThePictureFolderOnlyWhenItsLookChanged)
{
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("repl-pictures-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // The folder's name can be the same in another run, so pictures left there are cleared first;
    // otherwise an old mcp.png could pass for a new one.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    host::ReplSession session(nativeOptions(), folder.string());
    for (const char* line : {"load " ZELTRA_MCP_MODULE " as mcp", "install", "update"}) {
        ask(session, line);
    }
    // Asking for the state is what draws, so each call of this may write the file.
    auto pictureOf = [&] { return ask(session, "state")["state"]["gauges"][0]["picture"]; };
    json first = pictureOf();
    std::filesystem::path file = folder / "mcp.png";
    ASSERT_TRUE(std::filesystem::exists(file));
    auto written = std::filesystem::last_write_time(file);
    // With the file gone, a needless redraw would show by bringing it back, even within one tick
    // of the file system's clock.
    std::filesystem::remove(file);
    EXPECT_EQ(pictureOf(), first) << "nothing changed, nothing drawn";
    EXPECT_FALSE(std::filesystem::exists(file));
    ask(session, "click hdg-up");
    ask(session, "update");
    // The picture's number goes up by one with a drawing, so a reader can tell from the state
    // alone that the file is new.
    EXPECT_EQ(pictureOf(), first.get<int>() + 1);
    EXPECT_TRUE(std::filesystem::exists(file));
    // Not strictly later, since a coarse file clock can give both drawings the same time.
    EXPECT_GE(std::filesystem::last_write_time(file), written);
    std::filesystem::remove_all(folder);
}

}  // namespace
