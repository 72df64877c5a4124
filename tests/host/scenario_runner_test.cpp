// Scenarios run against the probe gauge: expectations pass and fail with
// file:line reports, the run goes on after a failure but not after a load
// that failed, and the host's faults and the gauge's key events reach the
// scenario.
#include "host/scenario.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct ScenarioRun {
    host::ScenarioResult result;
    std::string output;
};

ScenarioRun runScenario(const std::string& text)
{
    host::ScenarioOptions options;
    options.moduleDir = "no-such-folder";
    options.moduleSuffix = ".so";
    std::ostringstream out;
    ScenarioRun run;
    run.result = host::runScenarioText("probe.scn", "load " ZELTRA_PROBE_MODULE " as probe\ninstall\n" + text,
                                       options, out);
    run.output = out.str();
    return run;
}

// Output lines that are not the closing count, in order.
std::vector<std::string> reports(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.find(" passed, ") == std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(ScenarioRunner, AScenarioThatHoldsCountsItsExpectationsAndEndsWithTheClosingLine)
{
    ScenarioRun run = runScenario(
        "update\n"
        "expect text 1 \"113.90\"\n"
        "select 7\n"
        "expect highlight 1 4 5\n"
        "expect highlight 2 none\n"
        "expect state 4 0\n"
        "expect result 1 0\n"
        "set nav1-frequency 0x1390\n"
        "expect variable 24 0x1390\n"
        "expect selection 7\n"
        "expect area 15 15 4\n"
        "expect area 100 100 none\n");
    EXPECT_EQ(run.result.passed, 9);
    EXPECT_EQ(run.result.failed, 0);
    EXPECT_EQ(run.output, "9 passed, 0 failed\n");
}

TEST(ScenarioRunner, EachFailureIsReportedWithFileAndLineAndTheRunGoesOn)
{
    ScenarioRun run = runScenario(
        "update\n"
        "expect text 1 \"113.95\"\n"
        "frobnicate\n"
        "expect state 4 2\n"
        "expect text 99 \"x\"\n"
        "expect text 1 \"113.90\"\n");
    EXPECT_EQ(run.result.passed, 1);
    EXPECT_EQ(run.result.failed, 4);
    const std::vector<std::string> expected = {
        "probe.scn:4: text of 1: expected \"113.95\", shown \"113.90\"",
        "probe.scn:5: unknown command \"frobnicate\"",
        "probe.scn:6: state of 4: expected 2, shown 0",
        "probe.scn:7: probe has no element \"99\"",
    };
    EXPECT_EQ(reports(run.output), expected);
    EXPECT_NE(run.output.find("\n1 passed, 4 failed\n"), std::string::npos) << run.output;
}

TEST(ScenarioRunner, ALoadThatFailsStopsTheScenario)
{
    host::ScenarioOptions options;
    std::ostringstream out;
    host::ScenarioResult result =
        host::runScenarioText("bad.scn", "load ./nothing-here.so\nupdate\nexpect text 1 \"x\"\n",
                              options, out);
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(result.passed, 0);
    EXPECT_EQ(out.str().rfind("bad.scn:1: cannot load ./nothing-here.so", 0), 0u) << out.str();
    EXPECT_NE(out.str().find("the rest of the scenario is skipped"), std::string::npos);
}

TEST(ScenarioRunner, KeyEventsAreExpectedInTheOrderSentSinceTheLastLook)
{
    ScenarioRun run = runScenario(
        "expect events none\n"
        "click area 4\n"
        "click 25 25 times 2\n"
        "expect events 0x1002C 0x100FF 0x100FF\n"
        "expect events none\n"
        "click area 4\n"
        "expect events 0x1002C=0x5\n"
        "expect events none\n");
    EXPECT_EQ(run.result.failed, 1);
    EXPECT_EQ(reports(run.output),
              std::vector<std::string>{"probe.scn:9: events: expected 0x1002C=0x5, sent 0x1002C"});
    EXPECT_EQ(run.result.passed, 4);
}

TEST(ScenarioRunner, TimePassesInStepsWithEveryGaugeUpdatedAfterEach)
{
    ScenarioRun run = runScenario(
        "set clock-seconds 10\n"
        "run 2.5 every 1\n"
        "expect variable clock-seconds 12.5\n"
        "run 0\n"
        "advance 3\n"
        "expect variable clock-seconds 15.5\n"
        "run 5 every 0\n");
    EXPECT_EQ(run.result.passed, 2);
    EXPECT_EQ(reports(run.output),
              std::vector<std::string>{"probe.scn:9: usage: run <seconds> [every <step>]"});
}

TEST(ScenarioRunner, ClicksThatReachNothingFail)
{
    ScenarioRun run = runScenario(
        "click 100 100\n"
        "click area 2\n"
        "click no-such-area\n"
        "kill\n"
        "click area 4\n");
    EXPECT_EQ(run.result.failed, 4);
    std::vector<std::string> lines = reports(run.output);
    ASSERT_EQ(lines.size(), 4u) << run.output;
    EXPECT_EQ(lines[0], "probe.scn:3: no mouse area of probe takes a click at (100, 100)");
    EXPECT_EQ(lines[1].rfind("probe.scn:4: area 2 of probe takes no click", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "probe.scn:5: probe has no mouse area \"no-such-area\"");
    EXPECT_EQ(lines[3], "probe.scn:7: probe is not installed");
}

TEST(ScenarioRunner, AFaultTheHostNoticesFailsTheLineThatCausedIt)
{
    ScenarioRun run = runScenario("update\nclick area 6\nupdate\n");
    EXPECT_EQ(run.result.failed, 1);
    EXPECT_EQ(reports(run.output),
              std::vector<std::string>{"probe.scn:4: probe: the gauge called unused service slot 30"});
}

TEST(ScenarioRunner, TheSharedBlockIsWrittenAndReadAsTheNavigationDisplayWould)
{
    ScenarioRun run = runScenario(
        "write block 30 \"Range=080\\0\"\n"
        "expect block 30 \"Range=080\\0\"\n"
        "wait block 30 \"Range=080\" 1\n"
        "expect block 31 \"ange\"\n"
        "expect block 55 \"too long\"\n"
        "write block 59 \"xy\"\n");
    EXPECT_EQ(run.result.passed, 3);
    EXPECT_EQ(run.result.failed, 2);
    std::vector<std::string> lines = reports(run.output);
    ASSERT_EQ(lines.size(), 2u) << run.output;
    EXPECT_EQ(lines[0], "probe.scn:7: the block has no 8 bytes at offset 55");
    EXPECT_EQ(lines[1], "probe.scn:8: the block has no room for 2 bytes at offset 59");
}

TEST(ScenarioRunner, MalformedCommandsSayHowToWriteThem)
{
    ScenarioRun run = runScenario(
        "update many\n"
        "set nav1-frequency 113.9\n"
        "set no-such-variable 1\n"
        "expect highlight 1 4\n"
        "expect events 0x1002C=\n"
        "expect wonders\n");
    EXPECT_EQ(run.result.failed, 6);
    std::vector<std::string> lines = reports(run.output);
    ASSERT_EQ(lines.size(), 6u) << run.output;
    EXPECT_EQ(lines[0], "probe.scn:3: update takes a count of passes, not \"many\"");
    EXPECT_EQ(lines[1], "probe.scn:4: variable nav1-frequency holds an integer, not \"113.9\"");
    EXPECT_EQ(lines[2], "probe.scn:5: no variable \"no-such-variable\"");
    EXPECT_EQ(lines[3].rfind("probe.scn:6: usage: expect highlight", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4].rfind("probe.scn:7: usage: expect events", 0), 0u) << lines[4];
    EXPECT_EQ(lines[5], "probe.scn:8: nothing to expect called \"wonders\"");
}

}  // namespace
