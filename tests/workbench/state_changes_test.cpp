// What changed between two states: the changes turn the one before into the
// one after whatever the two hold, a log that moved on by an entry travels
// as that entry, and changes of another form are refused. And a program
// that keeps the repl's state from its changes alone holds, after any run
// of commands, the state and the pictures the repl itself would give whole.
#include "host/scenario/state_changes.h"
#include "host/render/png_reader.h"
#include "host/scenario/repl_pictures.h"
#include "host/scenario/repl_session.h"
#include "tests/workbench/repl_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Newest entry first, sequences falling by one: logOf(101, 100) holds 101 down to 2, so next to
// logOf(100, 100) it has gained 101 at the front and lost 1 at the back.
json logOf(int newest, int count)
{
    json log = json::array();
    for (int n = newest; n > newest - count; --n) {
        log.push_back({{"sequence", n}, {"text", "entry " + std::to_string(n)}});
    }
    return log;
}

TEST(StateChanges, TurnTheStateBeforeIntoTheStateAfter)
{
    json full = logOf(100, 100);
    json moved = logOf(101, 100);
    // Same sequence numbers and length as full; just the front entry differs, by a count member it
    // lacked before.
    json counted = full;
    counted[0]["count"] = 2;
    struct Case {
        const char* name;
        json before;
        json after;
        // The bound shows that the changes are small as well as right. A hundred log entries dump
        // to over 3000 bytes, so the 120 allowed for a full log can't be met by sending the list
        // again, and the 2 for equal states leave room for no more than {}.
        size_t largest;  // bytes of the changes, at most
    };
    const Case cases[] = {
        {"the same", {{"a", 1}}, {{"a", 1}}, 2},
        {"a member changed, one new, one gone", {{"a", 1}, {"b", 2}}, {{"a", 3}, {"c", 4}}, 60},
        {"a value of another kind", {{"a", {{"b", 1}}}}, {{"a", json::array({1})}}, 30},
        {"null and back", {{"a", nullptr}}, {{"a", {{"x", 1}}}}, 30},
        {"one item of a list changed",
         {{"items", json::array({1, 2, 3, 4, 5})}},
         {{"items", json::array({1, 2, 9, 4, 5})}},
         40},
        {"a list shorter", {{"items", json::array({1, 2, 3})}}, {{"items", json::array({1})}}, 40},
        {"a full log moved on by one entry", {{"log", full}}, {{"log", moved}}, 120},
        {"its newest entry counted again", {{"log", full}}, {{"log", counted}}, 120},
        {"a log that grew", {{"log", logOf(3, 3)}}, {{"log", logOf(5, 5)}}, 140},
        {"a whole value", json::array({1}), json("text"), 20},
    };
    for (const Case& test : cases) {
        json changes = host::changesBetween(test.before, test.after);
        EXPECT_LE(changes.dump().size(), test.largest) << test.name << ": " << changes;
        // applyChanges works in place, so it gets a copy and the case keeps its own before.
        json value = test.before;
        ASSERT_TRUE(host::applyChanges(value, changes)) << test.name;
        EXPECT_EQ(value, test.after) << test.name;
    }
}

TEST(StateChanges, ChangesOfAnotherFormAreRefused)
{
    const char* refused[] = {
        R"("text")",
        R"({"~": {"a": {"=": 1}}, "-": "a"})",
        R"({"#": {"5": {"=": 1}}})",
        R"({"#": {"-1": {"=": 1}}})",
        R"({"<": [1], "at": 0, "len": 9})",
        R"({"<": [1], "at": -1, "len": 1})",
        R"({"~": {"list": {"~": {}}}})",
    };
    for (const char* changes : refused) {
        // Built anew for each entry, so nothing an earlier one did to the value carries over. Only
        // the refusal is checked, not what the value holds afterwards.
        json value = {{"list", json::array({1, 2})}, {"a", 0}};
        EXPECT_FALSE(host::applyChanges(value, json::parse(changes))) << changes;
    }
}

// What the workbench's server does with the repl's answers: the state kept
// from its changes, and each picture from its parts.
struct Keeper {
    json state;
    // Starts at 0 beside a null state, so the first answer taken must count from 0.
    uint64_t number = 0;
    std::map<std::string, std::pair<uint64_t, RgbImage>> pictures;

    // Answers must be taken in the order given, each one once, since each starts from the number
    // the last one ended on. A failed ASSERT leaves only this method, with the failure recorded;
    // the caller runs on.
    void take(const json& answer)
    {
        ASSERT_EQ(answer["from"], number) << "the changes follow from the state held";
        ASSERT_TRUE(host::applyChanges(state, answer["changes"]));
        number = answer["to"].get<uint64_t>();
        for (const auto& [name, sent] : answer["pictures"].items()) {
            // A name not seen before gets number 0 and an empty image here. Both names are
            // references, so the writes below land in the map.
            auto& [held, image] = pictures[name];
            // From 0 means nothing held is built on: the box is taken as the whole picture and its
            // size becomes the image's. Otherwise the box is pasted over the image held, which
            // must be the very one it was cut against.
            if (sent["from"] == 0) {
                image = RgbImage(sent["box"]["width"].get<int>(), sent["box"]["height"].get<int>());
            } else {
                ASSERT_EQ(sent["from"], held) << name;
            }
            std::string error;
            ASSERT_TRUE(host::pasteBox(image, sent["box"], error)) << name << ": " << error;
            held = sent["number"].get<uint64_t>();
        }
    }
};

TEST(StateChanges, AStateKeptFromTheReplsChangesIsItsStateAndItsPicturesPixelForPixel)
{
    fs::path folder =
        fs::temp_directory_path() /
        ("state-changes-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // The seed can repeat between runs, and a picture left by an earlier one could be compared in
    // place of a new one.
    fs::remove_all(folder);
    fs::create_directories(folder);
    host::ReplSession session(repl_tests::builtModuleOptions(), folder.string());
    Keeper keeper;
    // Every answer asked for as changes goes straight to the keeper, so its number stays in step
    // with the session's. The checks here are EXPECT, as a lambda that returns a value can't hold
    // an ASSERT.
    auto run = [&](std::vector<std::string> commands) {
        json request = {{"commands", commands}, {"state", "changes"}};
        json answer = json::parse(host::replLine(session.answer(request.dump())));
        EXPECT_TRUE(answer["ok"]) << answer;
        keeper.take(answer);
        return answer;
    };
    // Taken before the steps, so that the first, whole answer isn't measured against their bounds.
    run({"panel " ZELTRA_PANEL_DIR "/demo/panel.cfg 800x600", "update"});
    struct Step {
        const char* name;
        std::vector<std::string> commands;
        size_t largest;  // bytes of the answer, at most; 0: any
    };
    std::vector<std::string> manyClicks;
    // 120 clicks in all, switching between two gauges so that no click follows its own like.
    for (int n = 0; n < 60; ++n) {
        manyClicks.insert(manyClicks.end(), {"gauge fmc", "click nav1-left-key", "gauge mcp",
                                             "click hdg-up", "update"});
    }
    // The steps share one session and one keeper, so their order counts: the small bounds after
    // the many clicks are met with the long log already in place.
    const Step steps[] = {
        {"nothing", {}, 200},
        {"the heading up a degree", {"gauge mcp", "click hdg-up", "update"}, 2048},
        {"a full log moved on", manyClicks, 0},
        {"the heading again, the log full", {"gauge mcp", "click hdg-up", "update"}, 2048},
        {"the same click counted again", {"gauge mcp", "click hdg-up", "update"}, 2048},
        {"the radio window hidden", {"shift 2"}, 0},
        {"the screen resized", {"screen 640x480"}, 0},
    };
    for (const Step& step : steps) {
        json answer = run(step.commands);
        if (step.largest != 0) {
            EXPECT_LE(host::replLine(answer).size(), step.largest) << step.name;
        }
        // This answer bypasses the keeper. Asking for the whole state must not move the number the
        // changes count from, or the next step's take would fail.
        json whole = json::parse(host::replLine(session.answer("state")))["state"];
        EXPECT_EQ(keeper.state, whole) << step.name;
        for (const char* name : {"mcp", "fmc", "screen"}) {
            RgbImage written;
            std::string error;
            ASSERT_TRUE(
                readHostPng((folder / (std::string(name) + ".png")).string(), written, error))
                << step.name << ": " << error;
            // A picture that was never sent would be an empty image here and fail the comparison.
            EXPECT_TRUE(keeper.pictures[name].second == written) << step.name << ": " << name;
        }
    }
    // Asked afresh, the whole state comes again, from nothing.
    json request = {{"commands", json::array()}, {"state", "changes"}, {"afresh", true}};
    // Sent without run, which would hand the answer to a keeper whose number is no longer 0.
    json afresh = json::parse(host::replLine(session.answer(request.dump())));
    EXPECT_EQ(afresh["from"], 0);
    keeper = Keeper{};
    keeper.take(afresh);
    // The width set by the last step, 640x480, so the picture sent afresh is the current one and
    // not the 800x600 of the start.
    EXPECT_EQ(keeper.pictures["screen"].second.width(), 640);
    fs::remove_all(folder);
}

}  // namespace
