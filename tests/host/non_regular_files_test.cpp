// What a scenario meets that is no file of its own: a FIFO that no one
// writes, a device, a link out of the output folder, a folder, where the
// scenario itself, a module, a bitmap or a picture's text boxes should be.
// Each is refused at its line, or the scenario at its start, with a message,
// and nothing is written through a link or waited on; every run goes in a
// child process (testing/answer_in_child.h), so that one that hangs fails.
#include "host/render/png_writer.h"
#include "host/scenario/scenario.h"
#include "testing/answer_in_child.h"
#include "testing/fresh_module.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A scenario run in a child: its output, or why there is none.
std::string runInChild(const std::string& scenario, const host::ScenarioOptions& options)
{
    return answerInChild([&] {
               std::ostringstream out;
               host::runScenarioFile(scenario, options, out);
               return out.str();
           })
        .value_or("no answer: the run hangs");
}

std::string hostPng()
{
    std::vector<uint8_t> bytes = encodePng(RgbImage(2, 2));
    return std::string(bytes.begin(), bytes.end());
}

void makeFifo(const std::string& path)
{
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
}

TEST(SpecialFiles, WhatStandsWhereAScenarioReadsOrWritesIsRefusedWithAMessageAndNeverWaitedOn)
{
    ScratchFolder folder;
    const std::string module = freshModuleCopy(ZELTRA_MCP_MODULE);
    const std::string outside = folder.write("outside.txt", "the outside file's own bytes");
    const fs::path out = folder.path() / "out";
    const std::string boxes = (out / "x.boxes").string();
    const std::string left = ", not the text boxes' file this host wrote; it is left as it is";
    const fs::path fifoBitmap = folder.path() / "bitmaps" / "mcp" / "bitmap_1000.bmp";
    const struct {
        const char* what;
        // Makes what stands there and returns the scenario to run.
        std::function<std::string(host::ScenarioOptions&)> make;
        std::string message;  // a line of the run's output
    } cases[] = {
        {"a scenario that is a FIFO",
         [&](host::ScenarioOptions&) {
             makeFifo(folder.at("fifo.scn"));
             return folder.at("fifo.scn");
         },
         "cannot read the scenario " + folder.at("fifo.scn") + ": a FIFO, not a regular file"},
        {"a scenario that is a device that never ends",
         [](host::ScenarioOptions&) { return std::string("/dev/zero"); },
         "cannot read the scenario /dev/zero: a device, not a regular file"},
        {"a scenario over 16 MiB",
         [&](host::ScenarioOptions&) {
             return folder.write("large.scn", std::string(host::kLargestScenarioFile + 1, '#'));
         },
         "cannot read the scenario " + folder.at("large.scn") + ": over 16777216 bytes"},
        {"a module that is a FIFO",
         [&](host::ScenarioOptions&) {
             makeFifo(folder.at("fifo.so"));
             return folder.write("s.scn", "load fifo.so\ninstall\n");
         },
         "s.scn:1: cannot load " + folder.at("fifo.so") +
             ": a FIFO, not a regular file; the rest of the scenario is skipped"},
        {"a bitmap that is a FIFO",
         [&](host::ScenarioOptions& options) {
             fs::create_directories(fifoBitmap.parent_path());
             makeFifo(fifoBitmap.string());
             options.resourceDir = (folder.path() / "bitmaps").string();
             return folder.write("s.scn", "load " + module + "\ninstall\nrender x.png\n");
         },
         fifoBitmap.string() + ": a FIFO, not a regular file"},
        {"a link to a file outside where the text boxes go",
         [&](host::ScenarioOptions&) {
             fs::create_symlink(outside, boxes);
             return folder.write("s.scn", "load " + module + "\ninstall\nrender x.png\n");
         },
         "s.scn:3: render: " + boxes + " is a link" + left},
        {"a FIFO where the text boxes go",
         [&](host::ScenarioOptions&) {
             makeFifo(boxes);
             return folder.write("s.scn", "load " + module + "\ninstall\nrender x.png\n");
         },
         "s.scn:3: render: " + boxes + " is a special file (a FIFO, a device or a socket)" + left},
        {"a folder where the text boxes go",
         [&](host::ScenarioOptions&) {
             fs::create_directory(boxes);
             return folder.write("s.scn", "load " + module + "\ninstall\nrender x.png\n");
         },
         "s.scn:3: render: " + boxes + " is a folder" + left},
        {"a FIFO where the picture goes",
         [&](host::ScenarioOptions&) {
             makeFifo((out / "f.png").string());
             return folder.write("s.scn", "load " + module + "\ninstall\nrender f.png\n");
         },
         "s.scn:3: render: " + (out / "f.png").string() +
             " is there already and is no picture this host wrote; it is left as it is"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(out);
        fs::create_directories(out);
        // The picture the text boxes' file belongs beside, as an earlier run left it.
        folder.write("out/x.png", hostPng());
        host::ScenarioOptions options;
        options.resourceDir = ZELTRA_RESOURCES;
        options.outputDir = out.string();
        std::string scenario = c.make(options);
        std::string output = runInChild(scenario, options);
        EXPECT_NE(output.find(c.message + "\n"), std::string::npos) << output;
        EXPECT_NE(output.find(" passed, 1 failed\n"), std::string::npos) << output;
    }
    EXPECT_EQ(fileBytes(outside), "the outside file's own bytes") << "written through the link";
}

}  // namespace
