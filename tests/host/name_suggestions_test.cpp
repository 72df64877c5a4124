// A name that is not known is answered with the known names nearest to it,
// when any is close: the helper every lookup asks, and the messages of the
// runner's lookups that use it.
#include "host/scenario/name_suggestions.h"

#include "host/scenario/scenario.h"
#include "testing/fresh_module.h"
#include "tests/host/scenario_run.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

TEST(NameSuggestions, TheNearestKnownNamesWithinAFewEditsAndNoneWhenNothingIsClose)
{
    // The order matters: names equally near come back in the order of this table.
    const Names known = {"nav1-standby", "nav1-active", "nav2-standby", "hdg-up",
                         "hdg-down",     "update",      "mcp",          "fmc"};
    // Distance and length both count. "updat" is one edit from "update" and two from "updates", so
    // only "update" is returned, although it stands second. "hdg" needs three added letters to
    // become "hdg-up", too many for so short a word. "mc" is one letter from "mcp" but is too
    // short to be matched at all, and "0x1f" gets nothing although "0x1e" differs in one digit,
    // because numbers are not taken for misspelt names. "ab0x" is one edit from four names and
    // keeps the first three.
    const struct {
        const char* what;
        const char* word;
        Names known;
        Names nearest;
    } cases[] = {
        {"a letter missing", "nav1-standy", known, {"nav1-standby"}},
        {"another case", "NAV1-STANDBY", known, {"nav1-standby"}},
        {"two as near, in the table's order",
         "nav3-standby",
         known,
         {"nav1-standby", "nav2-standby"}},
        {"two letters swapped", "hdg-dwon", known, {"hdg-down"}},
        {"a letter short", "hdg-u", known, {"hdg-up"}},
        {"swapped in a short word", "fcm", known, {"fmc"}},
        {"the nearest only", "updat", {"updates", "update"}, {"update"}},
        {"at most three", "ab0x", {"ab1x", "ab2x", "ab3x", "ab4x"}, {"ab1x", "ab2x", "ab3x"}},
        {"nothing close", "frobnicate", known, {}},
        {"too far for its length", "hdg", known, {}},
        {"three edits in a short word", "upd", {"update"}, {}},
        {"a word under three letters", "mc", known, {}},
        {"a number", "42", {"4", "420"}, {}},
        {"a hexadecimal number", "0x1f", {"0x1e"}, {}},
        {"nothing known", "update", {}, {}},
    };
    // Whole lists are compared, so a change in the order of the suggestions fails as well as a
    // wrong name.
    for (const auto& c : cases) {
        EXPECT_EQ(host::nearestNames(c.word, c.known), c.nearest) << c.what;
    }
}

TEST(NameSuggestions, AreSaidAsOneClauseThatEndsTheMessage)
{
    // The clause brings its own leading semicolon and is empty when nothing is near, so a caller
    // can append it to a message without a test. Commas part the names, except for "or" before the
    // last.
    const struct {
        const char* word;
        Names known;
        const char* said;
    } cases[] = {
        {"frobnicate", {"update"}, ""},
        {"updte", {"update"}, "; did you mean update?"},
        {"nav3", {"nav1", "nav2"}, "; did you mean nav1 or nav2?"},
        {"ab0x", {"ab1x", "ab2x", "ab3x"}, "; did you mean ab1x, ab2x or ab3x?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::didYouMean(c.word, c.known), c.said) << c.word;
    }
}

// The lookups of the probe gauge, which has no names of its own: the
// commands, the expectations, the variables, the key events, the gauges.
TEST(NameSuggestions, EachLookupByNameSuggestsWhatWasMeant)
{
    // The lines with "frobnicate" and "txet" show both ends: no clause when nothing is near, and
    // one when two swapped letters explain the word. In the events message the clause comes after
    // the usage text and the bad word, so it still ends the message.
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"updte", "unknown command \"updte\"; did you mean update?"},
        {"frobnicate", "unknown command \"frobnicate\""},
        {"expect txet 1 \"x\"", "nothing to expect called \"txet\"; did you mean text?"},
        {"set nav1-frequncy 0x1390", "no variable \"nav1-frequncy\"; did you mean nav1-frequency?"},
        {"expect variable nav1-frequncy 0x1390",
         "no variable \"nav1-frequncy\"; did you mean nav1-frequency?"},
        {"expect events autopilot-onn",
         "usage: expect events [<event>[=<value>] ...] | expect events none, each event a "
         "number or a name ('zeltra-host names' lists them); bad \"autopilot-onn\"; did you "
         "mean autopilot-on?"},
        {"gauge prboe", "no gauge named \"prboe\" is loaded; did you mean probe?"},
        {"load fcm", "no gauge called \"fcm\" and no module file fcm; did you mean fmc?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reports(runScenario(c.line).output),
                  Names{std::string("probe.scn:3: ") + c.message})
            << c.line;
    }
}

// The names of a gauge's own tables: its elements and its mouse areas.
TEST(NameSuggestions, AGaugesElementsAndMouseAreasAreSuggestedFromItsTables)
{
    host::ScenarioOptions options;
    options.resourceDir = ZELTRA_RESOURCES;
    std::ostringstream out;
    host::runScenarioText("mcp.scn",
                          "load " + freshModuleCopy(ZELTRA_MCP_MODULE) +
                              "\ninstall\nupdate\n"
                              "expect text hdg-windwo \"x\"\n"
                              "expect state cmd-lmap 1\n"
                              "click hdg-upp\n"
                              "click area hdg-dwon\n"
                              "expect area 5 5 range-uq\n"
                              "click zzzzzz\n",
                          options, out);
    EXPECT_EQ(reports(out.str()),
              (Names{"mcp.scn:4: mcp has no element \"hdg-windwo\"; did you mean hdg-window?",
                     "mcp.scn:5: mcp has no element \"cmd-lmap\"; did you mean cmd-lamp?",
                     "mcp.scn:6: mcp has no mouse area \"hdg-upp\"; did you mean hdg-up?",
                     "mcp.scn:7: mcp has no mouse area \"area hdg-dwon\"; did you mean hdg-down?",
                     "mcp.scn:8: mcp has no mouse area \"range-uq\"; did you mean range-up?",
                     "mcp.scn:9: mcp has no mouse area \"zzzzzz\""}));
}

}  // namespace
