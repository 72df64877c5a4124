// The recorder: commands kept in order, the running clock's steps joined
// into one run, and a checkpoint that expects what the state shows.
#include "host/serve/recorder.h"

#include <gtest/gtest.h>

namespace {

TEST(Recorder, TheClocksStepsJoinIntoOneRunOfTheSameStep)
{
    // Three steps of 0.25 become "run 0.75 every 0.25". A step joins only the command right before
    // it and only at the same step length, so the last 0.5 stays apart from the earlier one:
    // joining them across the click would move the click in time.
    host::serve::Recorder recorder;
    recorder.start({"load mcp", "install"});
    recorder.add({"run 0.25 every 0.25"});
    recorder.add({"run 0.25 every 0.25"});
    recorder.add({"run 0.25 every 0.25"});
    recorder.add({"run 0.5 every 0.5"});  // the rate doubled: a new run
    recorder.add({"click hdg-up", "update"});
    recorder.add({"run 0.5 every 0.5"});
    EXPECT_EQ(recorder.scenario(),
              "# Recorded on the workbench (zeltra-host serve): replay with zeltra-host run.\n"
              "load mcp\ninstall\nrun 0.75 every 0.25\nrun 0.5 every 0.5\nclick hdg-up\nupdate\n"
              "run 0.5 every 0.5\n");
}

TEST(Recorder, NothingIsKeptWhileStoppedAndACheckpointExpectsWhatTheStateShows)
{
    host::serve::Recorder recorder;
    // Before start() nothing is recorded, so this click is dropped and the count stays 0.
    recorder.add({"click hdg-up"});
    EXPECT_EQ(recorder.commands(), 0u);
    recorder.start({});
    // The block is given as hex, two digits a byte, so the twenty zeros in front put the first
    // text at byte 10. The frequency 5008 is 0x1390 and is expected in that form, while the
    // heading stays decimal. The chrono text holds characters below U+0100, which the scenario
    // writes as one escaped byte each.
    nlohmann::json state = nlohmann::json::parse(R"({
        "gauges": [{"name": "fmc", "installed": true, "elements": [
            {"name": "nav1-standby", "kind": "text", "text": "108.00", "highlight": [0, 2]},
            {"name": "clock", "kind": "text", "text": "12:00:00 ", "highlight": null},
            {"name": "chrono", "kind": "text", "text": "\u00ff\u0001", "highlight": null},
            {"name": "legend", "kind": "image"},
            {"name": "cmd-lamp", "kind": "icon", "state": 1}]}],
        "block": "000000000000000000004d61704d6f64653d30004974656d3d307831450052616e67653d333230000000000000000000000000000000000000000000",
        "variables": {"nav1-frequency": 5008, "selected-heading": 90.5},
        "selection": 6})");
    recorder.checkpoint(state);
    // Stopping ends the recording but keeps it: the scenario is still read afterwards, and the
    // click that follows must not get in.
    recorder.stop();
    recorder.add({"click hdg-up"});
    std::string text = recorder.scenario();
    for (const char* line :
         {"gauge fmc\n", "expect text nav1-standby \"108.00\"\n",
          "expect highlight nav1-standby 0 2\n", "expect text clock \"12:00:00 \"\n",
          "expect highlight clock none\n", "expect state cmd-lamp 1\n",
          "expect text chrono \"\\xFF\\x01\"\n", "expect block 10 \"MapMode=0\\0\"\n",
          "expect block 30 \"Range=320\\0\"\n", "expect variable nav1-frequency 0x1390\n",
          "expect variable selected-heading 90.5\n", "expect selection 6\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " not in\n" << text;
    }
    // An image has neither text nor state to expect, so the checkpoint leaves it out.
    EXPECT_EQ(text.find("legend"), std::string::npos);
    // Covers both clicks, the one before start() and the one after stop().
    EXPECT_EQ(text.find("click hdg-up"), std::string::npos);
    EXPECT_EQ(recorder.checkpoints(), 1);
}

TEST(Recorder, AtItsLimitTheRecordingStopsWholeUpToThere)
{
    // The limit counts commands: two from start() and three from the first click make 5, and three
    // more would make 8, over the limit of 7.
    host::serve::Recorder recorder(7);
    recorder.start({"load mcp", "install"});
    recorder.add({"gauge mcp", "click hdg-up", "update"});
    // A click of three commands no longer fits whole: none of it is kept.
    recorder.add({"gauge mcp", "click hdg-up", "update"});
    EXPECT_TRUE(recorder.full());
    EXPECT_FALSE(recorder.recording());
    EXPECT_EQ(recorder.commands(), 5u);
    // One more command would still fit under 7, but the recording has ended, so a later command
    // cannot slip in after the click that was left out.
    recorder.add({"update"});
    EXPECT_EQ(recorder.commands(), 5u);
    // A new recording starts empty and under the limit again.
    recorder.start({"load mcp"});
    EXPECT_FALSE(recorder.full());
    EXPECT_TRUE(recorder.recording());
    // A checkpoint goes whole or not at all.
    recorder.checkpoint(nlohmann::json::parse(R"({"gauges": [], "selection": 0,
        "block": "000000000000000000004d61704d6f64653d30004974656d3d307831450052616e67653d333230000000000000000000000000000000000000000000",
        "variables": {"nav1-frequency": 5008, "selected-heading": 90}})"));
    // One command of seven is used, and the checkpoint needs more than the six left. None of its
    // lines is kept, it is not counted, and the recording is full again.
    EXPECT_EQ(recorder.checkpoints(), 0);
    EXPECT_TRUE(recorder.full());
    EXPECT_EQ(recorder.commands(), 1u);
}

}  // namespace
