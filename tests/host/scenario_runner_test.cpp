// Scenarios run against the probe gauge: expectations pass and fail with
// file:line reports, the run goes on after a failure but not after a load
// that failed, and the host's faults and the gauge's key events reach the
// scenario.
#include "host/scenario/scenario.h"

#include "host/common/bounded_log.h"
#include "host/render/picture_difference.h"
#include "host/render/png_reader.h"
#include "host/render/png_writer.h"
#include "host/scenario/approved_pictures.h"
#include "testing/fresh_module.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
    std::ostringstream out;
    ScenarioRun run;
    run.result = host::runScenarioText(
        "probe.scn", "load " ZELTRA_PROBE_MODULE " as probe\ninstall\n" + text, options, out);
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
    host::ScenarioResult result = host::runScenarioText(
        "bad.scn", "load ./nothing-here.so\nupdate\nexpect text 1 \"x\"\n", options, out);
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(result.passed, 0);
    EXPECT_EQ(out.str().rfind("bad.scn:1: cannot load ./nothing-here.so", 0), 0u) << out.str();
    EXPECT_NE(out.str().find("the rest of the scenario is skipped"), std::string::npos);
}

TEST(ScenarioRunner, TheFirstFailedLineIsKeptForTheCommandThatOpensItInTheWorkbench)
{
    ScenarioRun run = runScenario("echo \"fine\"\nexpect text 1 \"x\"\nexpect wonders\n");
    EXPECT_EQ(run.result.failed, 2);
    EXPECT_EQ(run.result.firstFailedLine, 4);
    EXPECT_EQ(runScenario("update\n").result.firstFailedLine, 0);
    EXPECT_EQ(host::workbenchCommand("scenarios/mcp-session.scn", 88),
              "zeltra-host serve --scenario scenarios/mcp-session.scn:88");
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
        ScenarioRun run = runScenario(c.line);
        EXPECT_EQ(run.result.failed, 1) << c.line;
        EXPECT_EQ(reports(run.output),
                  std::vector<std::string>{std::string("probe.scn:3: ") + c.message})
            << c.line;
    }
}

// What the host keeps of a session stays bounded: a million clicks with no
// look at the events keep only the first few thousand, and say how many.
TEST(ScenarioRunner, EventsOfALongSessionAreCountedNotAllKept)
{
    ScenarioRun run = runScenario("click area 4 times 1000000\nexpect events none\n");
    ASSERT_EQ(run.result.failed, 1);
    std::vector<std::string> lines = reports(run.output);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("... (1000000 events)"), std::string::npos) << lines[0];
    EXPECT_LT(lines[0].size(), 400u);
}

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

TEST(ScenarioRunner, TheSameModuleFileLoadsOnceAndSaysWhatToDoInstead)
{
    ScenarioRun run = runScenario("load " ZELTRA_PROBE_MODULE " as again\nexpect text 1 \"x\"\n");
    EXPECT_EQ(run.result.failed, 1);
    std::vector<std::string> lines = reports(run.output);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("is loaded already, as probe: a module's records exist once per "
                            "process"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find("use 'gauge probe'"), std::string::npos) << lines[0];
}

// A module cut short made the loader die of a bus error; the host now looks
// at the file first and says what is wrong with it.
TEST(ScenarioRunner, AModuleFileCutShortOrNoModuleAtAllIsRefusedWithAReason)
{
    ScratchFolder folder;
    std::string module = fileBytes(ZELTRA_PROBE_MODULE);
    ASSERT_GT(module.size(), 8192u);
    const struct {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {module.substr(0, 10), "cut short inside its ELF header"},
        {module.substr(0, 100), "damaged or cut short"},
        {module.substr(0, 4096), "damaged or cut short"},
        {module.substr(0, module.size() / 2), "damaged or cut short"},
        {module.substr(0, module.size() - 1), "damaged or cut short"},
        {"", "an empty file, not a gauge module"},
        {"load mcp\n", "not a gauge module: neither a shared library nor a Windows DLL"},
        {"MZ", "a DOS program or a damaged Windows module: no whole PE header"},
    };
    for (const auto& c : cases) {
        folder.write("cut.so", c.bytes);
        std::ostringstream out;
        host::ScenarioResult result =
            host::runScenarioFile(folder.write("cut.scn", "load cut.so\ninstall\n"), {}, out);
        EXPECT_EQ(result.failed, 1) << c.reason;
        EXPECT_NE(out.str().find(std::string("cannot load ") + (folder.path() / "cut.so").string() +
                                 ": " + c.reason),
                  std::string::npos)
            << out.str();
    }
}

// A scenario's paths are taken from its own folder, whatever the working folder.
TEST(ScenarioRunner, PathsInAScenarioAreTakenFromItsFolder)
{
    ScratchFolder folder;
    std::filesystem::create_directories(folder.path() / "modules");
    std::filesystem::copy_file(ZELTRA_PROBE_MODULE, folder.path() / "modules" / "probe.so");
    std::string scenario = folder.write("probe.scn",
                                        "load modules/probe.so\ninstall\nupdate\n"
                                        "expect text 1 \"113.90\"\n");
    std::ostringstream out;
    host::ScenarioResult result = host::runScenarioFile(scenario, {}, out);
    EXPECT_EQ(result.passed, 1) << out.str();
    EXPECT_EQ(result.failed, 0) << out.str();
}

// A scenario file is passed around: what it renders stays in the output
// folder and never takes the place of a file the host did not write.
TEST(ScenarioRunner, RenderWritesOnlyItsOwnPicturesUnderTheOutputFolder)
{
    ScratchFolder folder;
    std::filesystem::create_directories(folder.path() / "out");
    folder.write("out/notes.png", "a person's notes");
    folder.write("out/lone.boxes", "a person's boxes");
    std::filesystem::create_directory_symlink(folder.path(), folder.path() / "out" / "up");
    const std::string under = "render writes under the output folder (--output-dir): ";
    const struct {
        std::string line;
        std::string message;
    } cases[] = {
        {"render /tmp/x.png", under + "give a path inside it, not \"/tmp/x.png\""},
        {"render ../x.png", under + "\"../x.png\" climbs out of it"},
        {"render a/../../x.png", under + "\"a/../../x.png\" climbs out of it"},
        {"render up/x.png", under + "\"up/x.png\" leads out of it through a link"},
        {"render x.txt", "render writes a .png file, not \"x.txt\""},
        {"render notes.png",
         "render: " + (folder.path() / "out" / "notes.png").string() +
             " is there already and is no picture this host wrote; it is left as it is"},
        {"render lone.png",
         "render: " + (folder.path() / "out" / "lone.boxes").string() +
             " is there already without the picture this host wrote beside it; it is left as "
             "it is"},
    };
    host::ScenarioOptions options;
    options.outputDir = (folder.path() / "out").string();
    for (const auto& c : cases) {
        std::ostringstream output;
        host::ScenarioResult result = host::runScenarioText(
            "probe.scn", "load " ZELTRA_PROBE_MODULE " as probe\ninstall\n" + c.line + "\n",
            options, output);
        EXPECT_EQ(result.failed, 1) << c.line;
        EXPECT_EQ(reports(output.str()), std::vector<std::string>{"probe.scn:3: " + c.message})
            << c.line;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "x.png"));
    EXPECT_EQ(fileBytes((folder.path() / "out" / "notes.png").string()), "a person's notes");
}

TEST(ScenarioRunner, FilesThatHoldNoScenarioFailWithoutFloodingTheOutput)
{
    ScratchFolder folder;
    std::string binary;
    for (int n = 0; n < 200000; ++n) {
        binary += static_cast<char>(n * 7 % 256);
    }
    const struct {
        std::string path;
        const char* message;
        size_t failures;
    } cases[] = {
        {folder.write("empty.scn", ""), "nothing to run: the scenario holds no command", 1},
        {folder.write("blank.scn", "\n  # only a comment\n\n"), "nothing to run", 1},
        {folder.path().string(), "a folder, not a scenario file", 1},
        {(folder.path() / "missing.scn").string(), "cannot read the scenario", 1},
        {folder.write("binary.scn", binary), "not a scenario file: 5 lines are not commands", 6},
        {folder.write("long.scn", std::string(1 << 20, 'x') + "\n"),
         "a scenario line holds at most 1000", 1},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        host::ScenarioResult result = host::runScenarioFile(c.path, {}, out);
        EXPECT_EQ(result.failed, static_cast<int>(c.failures)) << c.path << "\n" << out.str();
        EXPECT_EQ(result.passed, 0);
        EXPECT_NE(out.str().find(c.message), std::string::npos) << out.str();
        EXPECT_LT(out.str().size(), 2000u) << c.path;
    }
}

TEST(ScenarioRunner, AByteOrderMarkBeforeTheFirstCommandIsSkipped)
{
    host::ScenarioOptions options;
    std::ostringstream out;
    host::ScenarioResult result = host::runScenarioText("bom.scn",
                                                        "\xEF\xBB\xBF"
                                                        "echo \"hello\"\n",
                                                        options, out);
    EXPECT_EQ(result.failed, 0) << out.str();
    EXPECT_EQ(out.str(), "hello\n0 passed, 0 failed\n");
}

TEST(ScenarioRunner, LoadAsWithoutANameSaysSo)
{
    ScenarioRun run = runScenario("load " ZELTRA_PROBE_MODULE " as\n");
    EXPECT_EQ(reports(run.output),
              std::vector<std::string>{"probe.scn:3: load " ZELTRA_PROBE_MODULE
                                       " as: name the gauge after 'as', e.g. as left"});
}

// The mode control panel as a pilot finds it, in a scenario of a scratch
// folder: its approved pictures are <folder>/panel/<name>.png, and what a
// mismatch leaves goes to <folder>/out/panel/.
class PanelPictures {
public:
    PanelPictures() : module_(freshModuleCopy(ZELTRA_MCP_MODULE)) {}

    ScenarioRun run(const std::string& lines, bool update = false) const
    {
        host::ScenarioOptions options;
        options.resourceDir = ZELTRA_RESOURCES;
        options.outputDir = (folder_.path() / "out").string();
        options.updatePictures = update;
        std::string scenario =
            folder_.write("panel.scn", "load " + module_ + "\ninstall\nupdate\n" + lines);
        std::ostringstream out;
        ScenarioRun run;
        run.result = host::runScenarioFile(scenario, options, out);
        run.output = out.str();
        return run;
    }
    std::string scenario() const { return (folder_.path() / "panel.scn").string(); }
    std::filesystem::path approved(const std::string& name) const
    {
        return folder_.path() / "panel" / (name + ".png");
    }
    std::filesystem::path out(const std::string& file) const
    {
        return folder_.path() / "out" / "panel" / file;
    }
    std::filesystem::path folder() const { return folder_.path(); }
    // Every picture, approved or left for a look, gone.
    void clear() const
    {
        std::filesystem::remove_all(folder_.path() / "panel");
        std::filesystem::remove_all(folder_.path() / "out");
    }
    void approve(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories(folder_.path() / "panel");
        std::ofstream(approved(name), std::ios::binary) << bytes;
    }

private:
    ScratchFolder folder_;
    std::string module_;
};

std::string pngBytes(const RgbImage& picture)
{
    std::vector<uint8_t> bytes = encodePng(picture);
    return std::string(bytes.begin(), bytes.end());
}

RgbImage readPicture(const std::filesystem::path& path)
{
    RgbImage picture;
    std::string error;
    EXPECT_TRUE(readHostPng(path.string(), picture, error)) << path << ": " << error;
    return picture;
}

// The bad lines of `expect picture`: each fails at its line saying what is
// wrong and what to do, and where the picture taken is to look at.
TEST(ScenarioRunner, APictureThatCannotBeHeldFailsAtItsLineSayingWhy)
{
    PanelPictures panel;
    const std::string a = panel.approved("loaded").generic_string();
    const std::string taken = panel.out("loaded.taken.png").generic_string();
    const std::string update = "zeltra-host run " + panel.scenario() + " --update-pictures";
    const std::string name =
        "expect picture takes a name of up to 100 letters, digits, '-' and "
        "'_' (its file is <name>.png in the scenario's picture folder), not ";
    std::string cutShort = pngBytes(RgbImage(594, 96));
    cutShort.resize(200);
    const struct {
        const char* what;
        std::string approved;  // the file's bytes, if there is one
        std::string line;
        std::string message;
    } cases[] = {
        {"none approved", "", "expect picture loaded",
         "picture loaded: no approved picture " + a + "; look at the picture taken, " + taken +
             ", and approve it with " + update},
        {"not a PNG", "a person's notes", "expect picture loaded",
         "picture loaded: " + a + ": not a PNG file; it is left as it is: remove it, look at the " +
             "picture taken and approve it with " + update + "; the picture taken: " + taken},
        {"ours, cut short", cutShort, "expect picture loaded",
         "picture loaded: " + a + ": cut short inside its IDAT chunk; look at the picture taken " +
             "and approve it again with " + update + "; the picture taken: " + taken},
        {"another size", pngBytes(RgbImage(10, 12)), "expect picture loaded",
         "picture loaded: the picture taken is 594 x 96, the approved " + a +
             " is 10 x 12; the picture taken: " + taken},
        {"a path", "", "expect picture ../loaded", name + "\"../loaded\""},
        {"a file name", "", "expect picture loaded.png", name + "\"loaded.png\""},
        {"no name", "", "expect picture", "usage: expect picture <name>"},
        {"two names", "", "expect picture a b", "usage: expect picture <name>"},
        {"one name twice", "", "echo \"x\"\nexpect picture loaded\nexpect picture loaded",
         "picture loaded is held at line 5 already: give each moment a name of its own"},
    };
    for (const auto& c : cases) {
        panel.clear();
        if (!c.approved.empty()) {
            panel.approve("loaded", c.approved);
        }
        ScenarioRun run = panel.run(c.line + "\n");
        // The name given twice fails the second time, after the first failed
        // for want of an approved picture.
        bool twice = c.what == std::string("one name twice");
        std::vector<std::string> lines = reports(run.output);
        ASSERT_EQ(lines.size(), twice ? 3u : 1u) << c.what << "\n" << run.output;
        EXPECT_EQ(lines.back(), panel.scenario() + (twice ? ":6: " : ":4: ") + c.message) << c.what;
        if (c.message.find(taken) != std::string::npos) {
            EXPECT_EQ(readPicture(panel.out("loaded.taken.png")).width(), 594) << c.what;
        }
        if (!c.approved.empty()) {
            std::ifstream kept(panel.approved("loaded"), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.approved)
                << c.what << ": the approved file is left as it was";
        }
    }
}

TEST(ScenarioRunner, APictureThatDiffersFailsWithItsPixelCountAndBoxAndLeavesBothForALook)
{
    PanelPictures panel;
    ASSERT_EQ(panel.run("expect picture loaded\n", true).result.failed, 0);
    RgbImage approved = readPicture(panel.approved("loaded"));
    RgbImage wrong = approved;
    for (int32_t y = 20; y < 22; ++y) {
        for (int32_t x = 10; x < 13; ++x) {
            wrong.set(x, y, Rgb{1, 2, 3});
        }
    }
    panel.approve("loaded", pngBytes(wrong));
    ScenarioRun run = panel.run("expect picture loaded\n");
    EXPECT_EQ(run.result.failed, 1);
    EXPECT_EQ(reports(run.output)[0],
              panel.scenario() + ":4: picture loaded: 6 pixels differ from " +
                  panel.approved("loaded").generic_string() +
                  ", within x 10 to 12, y 20 to 21; the picture taken: " +
                  panel.out("loaded.taken.png").generic_string() + ", the differences in red: " +
                  panel.out("loaded.difference.png").generic_string());
    EXPECT_EQ(readPicture(panel.out("loaded.taken.png")), approved);
    RgbImage difference = readPicture(panel.out("loaded.difference.png"));
    EXPECT_EQ(difference.at(10, 20), kDifferingPixel);
    EXPECT_EQ(difference.at(12, 21), kDifferingPixel);
    EXPECT_NE(difference.at(13, 21), kDifferingPixel);

    // Once the pictures agree again, what the failure left is gone with it.
    panel.approve("loaded", pngBytes(approved));
    run = panel.run("expect picture loaded\n");
    EXPECT_EQ(run.result.failed, 0) << run.output;
    EXPECT_EQ(run.result.passed, 1);
    EXPECT_FALSE(std::filesystem::exists(panel.out("loaded.taken.png")));
    EXPECT_FALSE(std::filesystem::exists(panel.out("loaded.difference.png")));
}

TEST(ScenarioRunner, UpdatingPicturesWritesOnlyWhatIsNewOrChangedInTheScenariosOwnFolder)
{
    PanelPictures panel;
    const std::string moments =
        "expect picture loaded\nclick cmd\nupdate\nexpect picture engaged\n";
    const std::string loaded = panel.approved("loaded").generic_string();
    const std::string engaged = panel.approved("engaged").generic_string();

    ScenarioRun run = panel.run(moments, true);
    EXPECT_EQ(reports(run.output),
              (std::vector<std::string>{"wrote " + loaded + " (new)", "wrote " + engaged + " (new)",
                                        "approved pictures: 2 new, 0 changed, 0 unchanged"}));
    EXPECT_EQ(run.result.passed, 2);
    EXPECT_EQ(panel.run(moments).result.failed, 0) << "the approved pictures hold";

    run = panel.run(moments, true);
    EXPECT_EQ(reports(run.output),
              std::vector<std::string>{"approved pictures: 0 new, 0 changed, 2 unchanged"});

    // The engaged picture approved as the loaded one: one changed, and it says how.
    std::filesystem::copy_file(panel.approved("engaged"), panel.approved("loaded"),
                               std::filesystem::copy_options::overwrite_existing);
    run = panel.run(moments, true);
    std::vector<std::string> lines = reports(run.output);
    ASSERT_EQ(lines.size(), 2u) << run.output;
    EXPECT_EQ(lines[0].rfind("wrote " + loaded + " (changed: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" pixels differ, within x "), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "approved pictures: 0 new, 1 changed, 1 unchanged");

    // A file there that is not a picture of the host's is left as it is.
    panel.approve("engaged", "a person's notes");
    run = panel.run(moments, true);
    EXPECT_EQ(run.result.failed, 1);
    EXPECT_NE(run.output.find(":7: picture engaged: " + engaged +
                              " is there already and is no picture this host wrote; it is left "
                              "as it is: remove it to approve the picture taken"),
              std::string::npos)
        << run.output;

    // Never through a link out of the scenario's folder.
    panel.clear();
    std::filesystem::create_directories(panel.folder() / "elsewhere");
    std::filesystem::create_directory_symlink(panel.folder() / "elsewhere",
                                              panel.folder() / "panel");
    run = panel.run("expect picture loaded\n", true);
    EXPECT_EQ(run.result.failed, 1);
    EXPECT_NE(run.output.find("picture loaded: " + (panel.folder() / "panel").generic_string() +
                              " is a link; approved pictures are written only into the "
                              "scenario's own picture folder"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(std::filesystem::is_empty(panel.folder() / "elsewhere"));
    std::filesystem::remove(panel.folder() / "panel");
}

TEST(ScenarioRunner, ThePicturesOfOneExpectationAreFoundByItsScenarioNameAndOutputFolder)
{
    host::scenario::ApprovedPictureFiles files =
        host::scenario::approvedPictureFiles("scenarios/mcp-session.scn", "engaged", "build/out");
    EXPECT_EQ(files.approved.generic_string(), "scenarios/mcp-session/engaged.png");
    EXPECT_EQ(files.taken.generic_string(), "build/out/mcp-session/engaged.taken.png");
    EXPECT_EQ(files.difference.generic_string(), "build/out/mcp-session/engaged.difference.png");
    files = host::scenario::approvedPictureFiles("demo.scn", "fmc-before", "");
    EXPECT_EQ(files.approved.generic_string(), "demo/fmc-before.png");
    EXPECT_TRUE(files.taken.empty());
}

}  // namespace
