// Scenarios run against the probe gauge: expectations pass and fail with
// file:line reports, the run goes on after a failure but not after a load
// that failed, and files that hold no scenario or no module are refused with
// a reason.
#include "host/scenario/scenario.h"

#include "testing/scratch_folder.h"
#include "tests/host/scenario_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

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
    // The nine expect lines are counted; update, select and set run without counting. A line that
    // holds prints nothing, so the closing count is the entire output.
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
    // reports() drops the closing count, so it is looked for in the raw output. The newline in
    // front makes sure it starts a line of its own.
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
    // Lines are counted from 1, so 0 can stand for a run in which nothing failed.
    EXPECT_EQ(runScenario("update\n").result.firstFailedLine, 0);
}

TEST(ScenarioRunner, TheSameModuleFileLoadsOnceAndSaysWhatToDoInstead)
{
    ScenarioRun run = runScenario("load " ZELTRA_PROBE_MODULE " as again\nexpect text 1 \"x\"\n");
    // The expectation after the load would not hold either; a count of 1 shows that the failed
    // load ended the run before it.
    EXPECT_EQ(run.result.failed, 1);
    std::vector<std::string> lines = reports(run.output);
    // The checks below index lines[0], so the test stops here if there is no report.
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
    // The cuts are made at fixed sizes as well as by halves; a module larger than this loses more
    // than half of itself at 4096 bytes, so that case is a real cut.
    ASSERT_GT(module.size(), 8192u);
    // The WebAssembly cases give their length explicitly because they begin with a zero byte:
    // built from the bare literal, the string would end there and be empty.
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
        // WebAssembly: the magic, then version 1 and the dynamic linker's section first.
        {std::string("\0asm\2\0\0\0", 8),
         "a WebAssembly module of a version no host here loads (not version 1)"},
        {std::string("\0asm\1\0\0\0", 8),
         "a WebAssembly module with nothing in it, not a gauge module"},
        {std::string("\0asm\1\0\0\0\1\1\0", 11),
         "a WebAssembly program, not a side module a host can load"},
        {std::string("\0asm\1\0\0\0\0\x0a\x08dylink.0", 19),
         "damaged or cut short: a section reaches past the end of the file"},
        {std::string("\0asm\1\0\0\0\0\xff\xff\xff\xff\xff\x01", 15),
         "damaged or cut short: a section reaches past the end of the file"},
    };
    for (const auto& c : cases) {
        // The same cut.so is overwritten for each case, and the scenario names it without a
        // folder, so it is found beside cut.scn.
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
    // The module is copied below the scratch folder, so that modules/probe.so names it when taken
    // from the scenario's folder.
    std::filesystem::copy_file(ZELTRA_PROBE_MODULE, folder.path() / "modules" / "probe.so");
    std::string scenario = folder.write("probe.scn",
                                        "load modules/probe.so\ninstall\nupdate\n"
                                        "expect text 1 \"113.90\"\n");
    std::ostringstream out;
    host::ScenarioResult result = host::runScenarioFile(scenario, {}, out);
    EXPECT_EQ(result.passed, 1) << out.str();
    EXPECT_EQ(result.failed, 0) << out.str();
}

TEST(ScenarioRunner, FilesThatHoldNoScenarioFailWithoutFloodingTheOutput)
{
    ScratchFolder folder;
    std::string binary;
    // 7 and 256 share no factor, so every 256 bytes run through all byte values once, zero and
    // newline among them. That gives about 780 lines of noise, far more than the five the host
    // reports before it gives up.
    for (int n = 0; n < 200000; ++n) {
        binary += static_cast<char>(n * 7 % 256);
    }
    // The files are written while this table is built, before the first case runs; missing.scn is
    // named but not written. The binary file counts 6 failures, its five bad lines and the one
    // that gives up on it. The long line has 1048576 characters against a limit of 1000.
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
        // The bound keeps a report from quoting its input whole: the long line alone would be over
        // a million bytes.
        EXPECT_LT(out.str().size(), 2000u) << c.path;
    }
}

TEST(ScenarioRunner, AByteOrderMarkBeforeTheFirstCommandIsSkipped)
{
    host::ScenarioOptions options;
    std::ostringstream out;
    // The mark and the command are separate literals because a hex escape takes in every hex digit
    // that follows: joined, the e of echo would become part of \xBF.
    host::ScenarioResult result = host::runScenarioText("bom.scn",
                                                        "\xEF\xBB\xBF"
                                                        "echo \"hello\"\n",
                                                        options, out);
    EXPECT_EQ(result.failed, 0) << out.str();
    // echo prints its text without file and line, and a scenario without expectations still passes
    // as long as it holds a command.
    EXPECT_EQ(out.str(), "hello\n0 passed, 0 failed\n");
}

TEST(ScenarioRunner, LoadAsWithoutANameSaysSo)
{
    ScenarioRun run = runScenario("load " ZELTRA_PROBE_MODULE " as\n");
    EXPECT_EQ(reports(run.output),
              std::vector<std::string>{"probe.scn:3: load " ZELTRA_PROBE_MODULE
                                       " as: name the gauge after 'as', e.g. as left"});
}

}  // namespace
