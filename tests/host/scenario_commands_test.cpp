// The commands that drive the probe gauge, the simulator and the shared
// block: key events expected in order, time in steps, clicks that reach
// nothing, the host's faults, malformed lines and values beyond the limits.
#include "host/scenario/scenario.h"

#include "tests/host/scenario_run.h"

#include <gtest/gtest.h>

namespace {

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

// The clock gains exactly the time asked for, even when the step does not divide it: 10 + 2.5 in
// steps of 1 is 12.5. A run of 0 adds nothing, and advance moves the clock by 3 to 15.5. A step of
// 0 is refused, since it would never get to the end.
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
              std::vector<std::string>{"probe.scn:9: run ... every takes 0.001 to 3600 seconds a "
                                       "step, not \"0\""});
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
    // Stops the test here when a report is missing, since the lines below index into the list.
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
    EXPECT_EQ(
        reports(run.output),
        std::vector<std::string>{"probe.scn:4: probe: the gauge called unused service slot 30"});
}

// The doubled backslash leaves \0 in the script, which stands for one zero byte, so the first
// write is 10 bytes, offsets 30 to 39. A look may start inside a field, as the one at 31 does. The
// wait counts as passed, like the two looks that hold. "too long" would need offsets 55 to 62,
// past the last one, 59.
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
    EXPECT_EQ(lines[0], "probe.scn:7: the block has no 8 bytes at offset 55: it holds 60 bytes");
    EXPECT_EQ(lines[1],
              "probe.scn:8: the block (0 to 59) takes at most 1 byte at offset 59, not 2: \"xy\"");
}

// A write that touches one of the three fields keeps within it, as the panel
// reads no more of it; the bytes around the fields take any write inside the
// block. What is refused is not written at all.
TEST(ScenarioRunner, ABlockWriteBeyondItsFieldIsRefusedWithTheFieldsLimit)
{
    // The accepted writes sit right on the edges: offset 39 is the last byte of the range field,
    // "panel done" fills 0 to 9 just before the map mode field, and the twenty bytes from 40 end
    // at 59. The refused ones cross an edge: six bytes from 35 would reach 40, and ten from 5
    // would run into the field at 10.
    const struct {
        const char* line;
        const char* message;  // none: written
    } cases[] = {
        {"write block 30 \"Range=080\\0\"", nullptr},
        {"write block 39 \"x\"", nullptr},
        {"write block 0 \"panel done\"", nullptr},
        {"write block 40 \"twenty bytes, all in\"", nullptr},
        {"write block 30 \"Range=0800\\0\"",
         "the range field (30 to 39) takes at most 10 bytes at offset 30, not 11: "
         "\"Range=0800\\0\""},
        {"write block 35 \"123456\"",
         "the range field (30 to 39) takes at most 5 bytes at offset 35, not 6: \"123456\""},
        {"write block 5 \"0123456789\"",
         "the map mode field (10 to 19) is written alone, within its 10 bytes, not by 10 bytes "
         "from offset 5: \"0123456789\""},
        {"write block 10 \"MapMode=1\\0Item=0x1E\\0\"",
         "the map mode field (10 to 19) takes at most 10 bytes at offset 10, not 20: "
         "\"MapMode=1\\0Item=0x1E\\0\""},
        {"write block 70 \"x\"",
         "the block (0 to 59) takes at most 0 bytes at offset 70, not 1: \"x\""},
    };
    for (const auto& c : cases) {
        // The map mode field's first byte, which no refused line may reach.
        ScenarioRun run = runScenario("write block 10 \"\\0\"\n" + std::string(c.line) +
                                      "\nexpect block 10 \"\\0\"\n");
        // The case is the script's second line, hence probe.scn:4. Comparing the whole list also
        // checks the look that follows: if a refused write had changed offset 10, a second report
        // would appear.
        std::vector<std::string> expected;
        if (c.message != nullptr) {
            expected = {std::string("probe.scn:4: ") + c.message};
        }
        EXPECT_EQ(reports(run.output), expected) << c.line;
    }
}

// Six lines wrong in six ways, each expected to fail by itself and leave the rest to run. The two
// usage messages are compared only by their start, so the wording after it may change without
// touching this test.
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
    EXPECT_EQ(lines[0],
              "probe.scn:3: update takes 0 to 10000000 passes, a whole number, not \"many\"");
    EXPECT_EQ(lines[1], "probe.scn:4: variable nav1-frequency holds an integer, not \"113.9\"");
    EXPECT_EQ(lines[2], "probe.scn:5: no variable \"no-such-variable\"");
    EXPECT_EQ(lines[3].rfind("probe.scn:6: usage: expect highlight", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4].rfind("probe.scn:7: usage: expect events", 0), 0u) << lines[4];
    EXPECT_EQ(lines[5], "probe.scn:8: nothing to expect called \"wonders\"");
}

// Every count, time and point has a limit; a value over it, NaN or an
// infinity fails its own line at once instead of running without end.
TEST(ScenarioRunner, ValuesBeyondTheLimitsFailTheirLineAndEndAtOnce)
{
    // Some values would look harmless if cut to 32 bits: -4294967295 would become 1 and
    // 0x100000000 would become 0, both valid points. The message has to repeat the text as
    // written. In "run 1000000 every 0.001" both numbers are within their own limits, and only the
    // passes they make together, 1000000000, are too many.
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"run inf", "run takes 0 to 1000000 seconds, not \"inf\""},
        {"run 1e300", "run takes 0 to 1000000 seconds, not \"1e300\""},
        {"run -1", "run takes 0 to 1000000 seconds, not \"-1\""},
        {"run 1 every 1e-300", "run ... every takes 0.001 to 3600 seconds a step, not \"1e-300\""},
        {"run 1000000 every 0.001",
         "run 1000000 every 0.001 s takes 1000000000 passes, more than "
         "10000000: take a longer step"},
        {"update nan", "update takes 0 to 10000000 passes, a whole number, not \"nan\""},
        {"update 2.5", "update takes 0 to 10000000 passes, a whole number, not \"2.5\""},
        {"advance 1e300", "advance takes -1000000000 to 1000000000 seconds, not \"1e300\""},
        {"wait block 0 \"x\" inf", "wait block takes 0 to 3600 seconds, not \"inf\""},
        {"click area 4 times 4294967295",
         "click ... times takes 0 to 1000000 clicks, a whole number, not \"4294967295\""},
        {"click -4294967295 60",
         "click x takes 0 to 32767 pixels, a whole number, not \"-4294967295\""},
        {"click 10 0x100000000",
         "click y takes 0 to 32767 pixels, a whole number, not \"0x100000000\""},
        {"expect area -1 5 none",
         "expect area x takes 0 to 32767 pixels, a whole number, not \"-1\""},
    };
    for (const auto& c : cases) {
        // The line is passed without a newline at its end, so this also checks that a script's
        // last line runs without one.
        ScenarioRun run = runScenario(c.line);
        EXPECT_EQ(run.result.failed, 1) << c.line;
        EXPECT_EQ(reports(run.output),
                  std::vector<std::string>{std::string("probe.scn:3: ") + c.message})
            << c.line;
    }
}

// A value longer than what it is held against could never hold: the line
// is refused with the limit, rather than fail as though the gauge were wrong.
TEST(ScenarioRunner, ValuesBeyondWhatAnElementHoldsAreRefusedWithItsLimit)
{
    // Element 1 shows six characters, so its highlights go from 0 to 5 and the seven of "113.900"
    // can never match. Element 4 exists as a mouse area but has no text to highlight.
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"expect text 1 \"113.900\"", "1 shows at most 6 characters, not 7: \"113.900\""},
        {"expect highlight 1 6 6", "1 has characters 0 to 5, not 6 6"},
        {"expect highlight 1 4 4294967295", "1 has characters 0 to 5, not 4 4294967295"},
        {"expect highlight 1 -1 2", "1 has characters 0 to 5, not -1 2"},
        {"expect highlight 4 0 1", "4 is not a text box"},
    };
    for (const auto& c : cases) {
        ScenarioRun run = runScenario(std::string("update\n") + c.line + "\n");
        EXPECT_EQ(reports(run.output),
                  std::vector<std::string>{std::string("probe.scn:4: ") + c.message})
            << c.line;
    }
}

// What the host keeps of a session stays bounded: a million clicks with no
// look at the events keep only the first few thousand, and say how many.
TEST(ScenarioRunner, EventsOfALongSessionAreCountedNotAllKept)
{
    // One million is the most that times accepts. The report must give the true total although not
    // all events are kept, and must itself stay short: at eight characters for each event, 400
    // hold no more than 50.
    ScenarioRun run = runScenario("click area 4 times 1000000\nexpect events none\n");
    ASSERT_EQ(run.result.failed, 1);
    std::vector<std::string> lines = reports(run.output);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("... (1000000 events)"), std::string::npos) << lines[0];
    EXPECT_LT(lines[0].size(), 400u);
}

// Names and numbers mean the same events: autopilot-on is 0x1002C and autopilot-off is 0x100FF,
// matched without regard to case. A name may also carry a value after "=". The mismatch is still
// reported in numbers, and an unknown name is refused as a malformed line that quotes it.
TEST(ScenarioRunner, EventsGoByNameAsWellAsByNumber)
{
    ScenarioRun run = runScenario(
        "click area 4\n"
        "click 25 25\n"
        "expect events autopilot-on AUTOPILOT-OFF\n"
        "click area 4\n"
        "expect events autopilot-on=0x5\n"
        "click area 4\n"
        "expect events no-such-event\n");
    EXPECT_EQ(run.result.passed, 1);
    std::vector<std::string> lines = reports(run.output);
    ASSERT_EQ(lines.size(), 2u) << run.output;
    EXPECT_EQ(lines[0], "probe.scn:7: events: expected 0x1002C=0x5, sent 0x1002C");
    EXPECT_EQ(lines[1].rfind("probe.scn:9: usage: expect events", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("\"no-such-event\""), std::string::npos) << lines[1];
}

}  // namespace
