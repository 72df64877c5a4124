// One mistake, one failure: a line that cannot run because an earlier line
// failed (an install, a gauge made current) is skipped, the first of them
// saying so, so that every later mistake is still reported at its own line.
#include "host/scenario/scenario.h"

#include "host/scenario/scenario_runner.h"
#include "testing/fresh_module.h"
#include "tests/host/scenario_run.h"

#include <gtest/gtest.h>

namespace {

TEST(FollowOnLines, SeveralTyposAreEachReportedOnceWithoutACascade)
{
    host::ScenarioOptions options;
    std::ostringstream out;
    host::ScenarioResult result =
        host::runScenarioText("typos.scn",
                              "load " ZELTRA_PROBE_MODULE
                              " as probe\n"
                              "install 1x\n"                   // 2: a typo
                              "update\n"                       // 3: skipped, saying why
                              "expect text 1 \"113.90\"\n"     // 4: skipped
                              "click area 4\n"                 // 5: skipped
                              "updte\n"                        // 6: a typo
                              "set nav1-frequncy 0x1390\n"     // 7: a typo
                              "expect txet 1 \"x\"\n"          // 8: a typo
                              "show\n"                         // 9: skipped
                              "install\n"                      // 10: the gauge installed after all
                              "update\n"                       // 11
                              "expect text 1 \"113.90\"\n"     // 12: holds
                              "gauge prboe\n"                  // 13: a typo
                              "click area 4\n"                 // 14: skipped, saying why
                              "expect text 1 \"x\"\n"          // 15: skipped
                              "expect events autopilot-onn\n"  // 16: a typo
                              "gauge probe\n"                  // 17: current again
                              "expect state 4 0\n",            // 18: holds
                              options, out);
    const std::vector<std::string> expected = {
        "typos.scn:2: install takes a 32-bit number, not \"1x\"",
        "typos.scn:3: skipped: no gauge is installed, as probe was not at line 2; so is every "
        "later line that needs it",
        "typos.scn:6: unknown command \"updte\"; did you mean update?",
        "typos.scn:7: no variable \"nav1-frequncy\"; did you mean nav1-frequency?",
        "typos.scn:8: nothing to expect called \"txet\"; did you mean text?",
        "typos.scn:13: no gauge named \"prboe\" is loaded; did you mean probe?",
        "typos.scn:14: skipped: line 13 left no gauge current; so is every later line that "
        "needs one, until a gauge or load line",
        "typos.scn:16: usage: expect events [<event>[=<value>] ...] | expect events none, each "
        "event a number or a name ('zeltra-host names' lists them); bad \"autopilot-onn\"; did "
        "you mean autopilot-on?",
    };
    EXPECT_EQ(reports(out.str()), expected);
    EXPECT_EQ(result.failed, 6) << "the skipped lines are no failures of their own";
    EXPECT_EQ(result.passed, 2);
    EXPECT_EQ(result.firstFailedLine, 2);
}

// A skipped line's names are still held against the gauge's tables, which
// a failed install leaves known: a typo there fails its own line.
TEST(FollowOnLines, ANameMisspeltInASkippedLineIsStillReported)
{
    host::ScenarioOptions options;
    options.resourceDir = ZELTRA_RESOURCES;
    std::ostringstream out;
    host::runScenarioText("typos.scn",
                          "load " + freshModuleCopy(ZELTRA_MCP_MODULE) +
                              "\ninstall 1x\n"
                              "expect text hdg-windwo \"x\"\n"
                              "expect text hdg-window \"x\"\n"
                              "click hdg-upp\n"
                              "click area 4\n"
                              "expect area 5 5 range-uq\n",
                          options, out);
    EXPECT_EQ(reports(out.str()),
              (std::vector<std::string>{
                  "typos.scn:2: install takes a 32-bit number, not \"1x\"",
                  "typos.scn:3: skipped: mcp was not installed at line 2; so is every later line "
                  "that needs it",
                  "typos.scn:3: mcp has no element \"hdg-windwo\"; did you mean hdg-window?",
                  "typos.scn:5: mcp has no mouse area \"hdg-upp\"; did you mean hdg-up?",
                  "typos.scn:7: mcp has no mouse area \"range-uq\"; did you mean range-up?"}));
}

// The first line skipped for a failed install names it, whichever command it is.
TEST(FollowOnLines, TheFirstLineSkippedSaysWhichLineItWaitsOn)
{
    const std::string why =
        "probe was not installed at line 4; so is every later line that "
        "needs it";
    const struct {
        const char* line;
        std::string message;
    } cases[] = {
        {"click area 4", why},
        {"expect text 1 \"x\"", why},
        {"kill", why},
        {"show", why},
        {"run 1",
         "no gauge is installed, as probe was not at line 4; so is every later line "
         "that needs it"},
    };
    for (const auto& c : cases) {
        // The probe's first install runs; it is killed and its second fails.
        ScenarioRun run =
            runScenario(std::string("kill\ninstall 0x\n") + c.line + "\n" + c.line + "\n");
        EXPECT_EQ(reports(run.output),
                  (std::vector<std::string>{"probe.scn:4: install takes a 32-bit number, not "
                                            "\"0x\"",
                                            "probe.scn:5: skipped: " + c.message}))
            << c.line;
        EXPECT_EQ(run.result.failed, 1) << c.line;
    }
}

// A line given alone, as the workbench's repl gives them, is judged alone:
// nothing is skipped for an earlier line's failure.
TEST(FollowOnLines, LinesRunOneByOneAreEachJudgedAlone)
{
    host::ScenarioOptions options;
    std::ostringstream out;
    host::scenario::ScenarioRunner runner("", options, out);
    runner.runOne("load " ZELTRA_PROBE_MODULE " as probe");
    runner.runOne("install 1x");
    runner.runOne("click area 4");
    EXPECT_EQ(runner.lineFailures(), std::vector<std::string>{"probe is not installed"});
}

}  // namespace
