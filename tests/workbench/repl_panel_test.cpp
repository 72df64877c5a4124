// The repl's panel: the state names each window and gauge with its place on
// the screen, draws the whole screen only when its look changed (a gauge's
// texts, a window shown or hidden, the screen resized) with the part that
// changed, a click on the screen names the gauge and area it reached, and
// the mistakes of a panel that opened are faults a request goes on after.
#include "host/render/png_reader.h"
#include "host/scenario/repl_session.h"
#include "tests/workbench/repl_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The macro is a string literal, so the compiler joins it to the path beside it; nothing is added
// at run time.
const std::string kDemoPanel = ZELTRA_PANEL_DIR "/demo/panel.cfg";

using repl_tests::ask;

host::ScenarioOptions panelOptions()
{
    return repl_tests::builtModuleOptions();
}

// An empty folder under the system's temporary one, named from the caller's name and gtest's seed.
// Two calls with the same name in one run give the same path, and the second empties it, so each
// test passes its own name and removes the folder at its end.
fs::path freshFolder(const std::string& name)
{
    fs::path folder =
        fs::temp_directory_path() /
        (name + "-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // A failed ASSERT leaves a test before its own clean-up, so a folder may still lie here; a
    // missing one is no error.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Returned by value, as the reply it is taken from is gone once the call ends. Null while no panel
// is open.
json panelOf(host::ReplSession& session)
{
    return ask(session, "state")["state"]["panel"];
}

// The first entry whose key holds the value, or null when none does. The result refers into the
// list, so the list must outlive it and not be reassigned meanwhile. Every entry must hold the
// key, as reading a missing one from const json is undefined.
const json& named(const json& list, const char* key, const json& value)
{
    for (const json& entry : list) {
        if (entry[key] == value) {
            return entry;
        }
    }
    // Static, so that the reference returned for a miss stays valid after the call.
    static const json none;
    return none;
}

// The middle of a gauge's mouse area, in the screen's pixels: the area in
// the gauge's own pixels, its box where the panel drew it.
std::string screenPointOf(const json& state, const std::string& gauge, const std::string& area)
{
    // The same gauge is found under two keys: its own list has "mcp" as "name", while the panel's
    // list has it as "gauge" and keeps "name" for the panel file's Zeltra.MCP.
    const json& own = named(state["gauges"], "name", gauge);
    const json& box = named(state["panel"]["gauges"], "gauge", gauge);
    const json& found = named(own["areas"], "name", area);
    double middleX = found["x"].get<double>() + found["width"].get<double>() / 2;
    double middleY = found["y"].get<double>() + found["height"].get<double>() / 2;
    // The middle is scaled by drawn size over own size, then moved by the box's corner. With a box
    // at 50, a middle of 110 in a gauge 594 wide lands on 160 drawn at 594, and on 270 drawn at
    // 1188. The cast drops the fraction.
    int x = box["x"].get<int>() +
            static_cast<int>(middleX * box["width"].get<double>() / own["width"].get<double>());
    int y = box["y"].get<int>() +
            static_cast<int>(middleY * box["height"].get<double>() / own["height"].get<double>());
    return std::to_string(x) + " " + std::to_string(y);
}

TEST(ReplPanel, TheStateNamesEveryWindowAndGaugeWithItsPlaceOnTheScreen)
{
    host::ReplSession session(panelOptions());
    EXPECT_TRUE(ask(session, "state")["state"]["panel"].is_null());
    json opened = ask(session, "panel " + kDemoPanel + " 800x600");
    ASSERT_TRUE(opened["ok"]) << opened;
    json panel = panelOf(session);
    EXPECT_EQ(panel["file"], kDemoPanel);
    EXPECT_EQ(panel["screen"], (json{{"width", 800}, {"height", 600}}));
    ASSERT_EQ(panel["windows"].size(), 2u);
    EXPECT_EQ(panel["windows"][0]["title"], "Main panel");
    EXPECT_EQ(panel["windows"][1]["title"], "Radio unit");
    EXPECT_EQ(panel["windows"][0]["width"], 800);  // Window00 spans the screen's width
    const json& mcp = named(panel["gauges"], "name", "Zeltra.MCP");
    EXPECT_EQ(mcp["gauge"], "mcp");
    EXPECT_EQ(mcp["window"], 0);
    EXPECT_EQ(mcp["width"], 594);  // at 800 x 600 the gauges keep their own size
    EXPECT_EQ(named(panel["gauges"], "name", "Zeltra.FMC")["gauge"], "fmc");
    EXPECT_FALSE(panel.contains("picture"));  // no picture folder, no pictures

    ask(session, "screen 1024x768");
    // This replaces the value that mcp refers into, so the gauge is looked up anew below.
    panel = panelOf(session);
    EXPECT_EQ(panel["screen"]["width"], 1024);
    EXPECT_EQ(panel["windows"][0]["width"], 1024);
    EXPECT_GT(named(panel["gauges"], "name", "Zeltra.MCP")["width"].get<int>(), 594);
}

TEST(ReplPanel, TheScreenIsDrawnOnlyWhenItsLookChangedAndAClickOnItNamesWhatItReached)
{
    fs::path folder = freshFolder("repl-panel-pictures");
    // The second argument is the picture folder; with it the panel's state carries a picture
    // number.
    host::ReplSession session(panelOptions(), folder.string());
    ask(session, "panel " + kDemoPanel + " 800x600");
    ask(session, "update");
    json state = ask(session, "state")["state"];
    uint64_t first = state["panel"]["picture"].get<uint64_t>();
    RgbImage screen;
    std::string error;
    ASSERT_TRUE(readHostPng((folder / "screen.png").string(), screen, error)) << error;
    EXPECT_EQ(screen.width(), 800);
    EXPECT_EQ(screen.height(), 600);
    EXPECT_EQ(panelOf(session)["picture"], first) << "nothing changed, nothing drawn";

    const std::string reportChanges = R"({"commands": [], "state": "changes"})";
    // Asked before the click: this answer covers the whole screen, and the next one counts its
    // part from this picture.
    EXPECT_EQ(ask(session, reportChanges)["pictures"]["screen"]["box"]["width"], 800) << "whole";
    json clicked = ask(session, "click screen " + screenPointOf(state, "mcp", "hdg-up"));
    EXPECT_TRUE(clicked["ok"]) << clicked;
    EXPECT_EQ(clicked["area"], "hdg-up");
    EXPECT_EQ(clicked["gauge"], "mcp");
    ask(session, "update");
    json changed = ask(session, reportChanges);
    json panel = panelOf(session);
    // Several requests have read the state since the click, yet the number rose by one: asking
    // again draws nothing.
    EXPECT_EQ(panel["picture"], first + 1);
    // Only the heading's digits changed: the part lies in the MCP's box.
    const json& sent = changed["pictures"]["screen"];
    const json& change = sent["box"];
    const json& box = named(panel["gauges"], "gauge", "mcp");
    ASSERT_TRUE(change.is_object()) << changed;
    EXPECT_EQ(sent["from"], first);
    EXPECT_EQ(sent["number"], first + 1);
    EXPECT_GT(change["width"].get<int>(), 0);
    EXPECT_GE(change["x"].get<int>(), box["x"].get<int>());
    EXPECT_LE(change["x"].get<int>() + change["width"].get<int>(),
              box["x"].get<int>() + box["width"].get<int>());

    struct Case {
        const char* name;
        const char* command;
    };
    // The order matters, since "shift 2" toggles. Showing the window again brings back an earlier
    // look but still counts as a new picture, so the numbers run first + 2, + 3, + 4.
    const Case changes[] = {
        {"the radio window hidden", "shift 2"},
        {"the radio window shown again", "shift 2"},
        {"the screen resized", "screen 640x480"},
    };
    uint64_t before = first + 1;
    for (const Case& test : changes) {
        ASSERT_TRUE(ask(session, test.command)["ok"]) << test.name;
        json after = panelOf(session);
        EXPECT_EQ(after["picture"], before + 1) << test.name;
        before = after["picture"].get<uint64_t>();
    }
    // The third toggle hides the window, which stays in the list with "shown" false.
    EXPECT_TRUE(ask(session, "shift 2")["ok"]);
    EXPECT_FALSE(panelOf(session)["windows"][1]["shown"]);

    json background = ask(session, "click screen 2 2");
    EXPECT_FALSE(background["ok"]);
    // Reading a missing key from json that is not const adds it as null, so contains must be asked
    // first to tell a null area from none.
    EXPECT_TRUE(background.contains("area") && background["area"].is_null()) << background;
    fs::remove_all(folder);
}

TEST(ReplPanel, APanelsMistakesAreFaultsAndARequestGoesOnAfterThem)
{
    fs::path folder = freshFolder("repl-panel-mistakes");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // session reads it.
    std::ofstream(folder / "panel.cfg") << "[Window00]\n"
                                           "size_mm=800,200\n"
                                           "position=6\n"
                                           "gauge00=Zeltra.MCP, 0, 0, 594\n"
                                           "gauge01=Not.There, 600, 0, 100, 50\n";
    host::ReplSession session(panelOptions());
    // The outer braces become an object, each member being a pair that starts with a string; the
    // inner ones become an array of two commands.
    json request = {{"commands", {"panel " + (folder / "panel.cfg").string(), "update"}},
                    {"state", true}};
    json answer = ask(session, request.dump());
    ASSERT_EQ(answer["answers"].size(), 2u) << answer;
    const json& opened = answer["answers"][0];
    ASSERT_FALSE(opened["faults"].empty()) << opened;
    // Every failure here is also a fault, which is why the whole request is still ok below.
    EXPECT_EQ(opened["faults"], opened["failures"]);
    EXPECT_NE(opened["faults"][0].get<std::string>().find("Not.There"), std::string::npos);
    EXPECT_TRUE(answer["ok"]);
    // The gauge that could not be loaded keeps its entry under the file's name, with a null
    // "gauge".
    const json& missing = named(answer["state"]["panel"]["gauges"], "name", "Not.There");
    EXPECT_TRUE(missing.contains("gauge") && missing["gauge"].is_null()) << missing;
    EXPECT_TRUE(answer["state"]["log"][0]["fault"]);
    fs::remove_all(folder);
}

}  // namespace
