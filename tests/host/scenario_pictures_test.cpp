// What a scenario draws: render only under the output folder, and the
// pictures someone approved, held, failed with what to look at, and updated
// only in the scenario's own folder.
#include "host/scenario/scenario.h"

#include "host/render/picture_difference.h"
#include "host/render/png_reader.h"
#include "host/render/png_writer.h"
#include "host/scenario/approved_pictures.h"
#include "testing/fresh_module.h"
#include "testing/scratch_folder.h"
#include "tests/host/scenario_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// A scenario file is passed around: what it renders stays in the output
// folder and never takes the place of a file the host did not write.
TEST(ScenarioRunner, RenderWritesOnlyItsOwnPicturesUnderTheOutputFolder)
{
    ScratchFolder folder;
    std::filesystem::create_directories(folder.path() / "out");
    // Two files stand in the way: a .png whose bytes are no picture, and a .boxes without the .png
    // that would show the host wrote the pair. Each has to stop the render that would take its
    // name, notes.png and lone.png.
    folder.write("out/notes.png", "a person's notes");
    folder.write("out/lone.boxes", "a person's boxes");
    // The target comes first and the link second: out/up points back at the scratch folder, so
    // up/x.png holds no '..' and still ends outside out.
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
    // The three ways out would all land on this one file: out/../x.png, out/a/../../x.png and
    // out/up/x.png each come to x.png in the scratch folder.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "x.png"));
    // The message alone would not show that the file was spared, so its bytes are compared with
    // those written at the start.
    EXPECT_EQ(fileBytes((folder.path() / "out" / "notes.png").string()), "a person's notes");
}

// The mode control panel as a pilot finds it, in a scenario of a scratch
// folder: its approved pictures are <folder>/panel/<name>.png, and what a
// mismatch leaves goes to <folder>/out/panel/.
class PanelPictures {
public:
    // One copy of the module serves every run of this object; run() puts its path into the load
    // line.
    PanelPictures() : module_(freshModuleCopy(ZELTRA_MCP_MODULE)) {}

    ScenarioRun run(const std::string& lines, bool update = false) const
    {
        host::ScenarioOptions options;
        options.resourceDir = ZELTRA_RESOURCES;
        options.outputDir = (folder_.path() / "out").string();
        // With this set, expect picture writes the approved file where it would otherwise fail for
        // a missing or different one.
        options.updatePictures = update;
        std::string scenario =
            folder_.write("panel.scn", "load " + module_ + "\ninstall\nupdate\n" + lines);
        std::ostringstream out;
        ScenarioRun run;
        run.result = host::runScenarioFile(scenario, options, out);
        run.output = out.str();
        return run;
    }
    // Reports begin with the path the scenario was run by, so the expected lines are built from
    // this.
    std::string scenario() const { return (folder_.path() / "panel.scn").string(); }
    std::filesystem::path approved(const std::string& name) const
    {
        return folder_.path() / "panel" / (name + ".png");
    }
    // Takes the whole file name, such as loaded.taken.png, whereas approved() takes the bare name
    // and adds .png itself.
    std::filesystem::path out(const std::string& file) const
    {
        return folder_.path() / "out" / "panel" / file;
    }
    std::filesystem::path folder() const { return folder_.path(); }
    // Every picture, approved or left for a look, gone.
    void clear() const
    {
        // remove_all treats a missing path as nothing to do, so this can be called before any run
        // has made either folder. Were panel a link, the link would go and the folder behind it
        // stay.
        std::filesystem::remove_all(folder_.path() / "panel");
        std::filesystem::remove_all(folder_.path() / "out");
    }
    // Puts the bytes in place of an approved picture, replacing what is there. They need not be a
    // PNG, which is how the tests set up damaged and foreign files. The folder is made here
    // because no updating run may have made it yet. The stream is a temporary that closes at the
    // end of its statement, so the file is complete before the next run reads it.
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
    // The copy by iterators keeps zero bytes, which a PNG holds and a C string would end at.
    std::vector<uint8_t> bytes = encodePng(picture);
    return std::string(bytes.begin(), bytes.end());
}

RgbImage readPicture(const std::filesystem::path& path)
{
    RgbImage picture;
    std::string error;
    // EXPECT rather than ASSERT, as ASSERT returns without a value and does not compile in a
    // function that returns one. An unreadable file therefore fails the test, and the caller goes
    // on with whatever picture holds.
    EXPECT_TRUE(readHostPng(path.string(), picture, error)) << path << ": " << error;
    return picture;
}

// The bad lines of `expect picture`: each fails at its line saying what is
// wrong and what to do, and where the picture taken is to look at.
TEST(ScenarioRunner, APictureThatCannotBeHeldFailsAtItsLineSayingWhy)
{
    PanelPictures panel;
    // The messages name pictures with forward slashes, hence generic_string here.
    const std::string a = panel.approved("loaded").generic_string();
    const std::string taken = panel.out("loaded.taken.png").generic_string();
    const std::string update = "zeltra-host run " + panel.scenario() + " --update-pictures";
    const std::string name =
        "expect picture takes a name of up to 100 letters, digits, '-' and "
        "'_' (its file is <name>.png in the scenario's picture folder), not ";
    // As large as the panel and cut at 200 bytes, this is still known as a picture of the host's.
    // The advice differs for that: it can be approved again at once, where a file that is no PNG
    // must first be removed.
    std::string cutShort = pngBytes(RgbImage(594, 96));
    cutShort.resize(200);
    // An empty approved means that no file is put there. A name of 101 letters is one over the
    // limit, and its message shows the first 64 with the full count. The backslash of \\xE9 is
    // doubled so that the scenario gets the escape itself, not the raw byte.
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
        {"a path", "", "expect picture ../loaded", name + "\"../loaded\": it holds '.'"},
        {"a file name", "", "expect picture loaded.png", name + "\"loaded.png\": it holds '.'"},
        {"no name", "", "expect picture", "usage: expect picture <name>"},
        {"two words", "", "expect picture Bad Name", name + "\"Bad Name\": it holds a blank"},
        {"a quoted blank", "", "expect picture \"Bad Name\"",
         name + "\"Bad Name\": it holds a blank"},
        {"an empty name", "", "expect picture \"\"", name + "\"\": it is empty"},
        {"a byte above ASCII", "", "expect picture \"caf\\xE9\"",
         name + "\"caf\\xE9\": it holds \"\\xE9\""},
        {"a name too long", "", "expect picture " + std::string(101, 'a'),
         name + "\"" + std::string(64, 'a') + "\"... (101 bytes): it is 101 characters long"},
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
        // ASSERT, because lines.back() must not be called on an empty list.
        ASSERT_EQ(lines.size(), twice ? 3u : 1u) << c.what << "\n" << run.output;
        EXPECT_EQ(lines.back(), panel.scenario() + (twice ? ":6: " : ":4: ") + c.message) << c.what;
        // A line refused for its name promises no picture, so the taken file is opened only when
        // the message names it. The width of 594 shows that it is the panel as drawn, not the 10 x
        // 12 picture approved.
        if (c.message.find(taken) != std::string::npos) {
            EXPECT_EQ(readPicture(panel.out("loaded.taken.png")).width(), 594) << c.what;
        }
        // Updating is off in these runs, so even a damaged approved file must come through byte
        // for byte.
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
    // This run approves what the panel shows. Everything below reads that file, so the test stops
    // here if it was not written.
    ASSERT_EQ(panel.run("expect picture loaded\n", true).result.failed, 0);
    RgbImage approved = readPicture(panel.approved("loaded"));
    // The approved file is changed and the panel left alone, so the next run draws the same
    // picture again and the taken file must equal this first one.
    RgbImage wrong = approved;
    // The bounds leave out 22 and 13, so the patch is 2 rows of 3 pixels: the 6 pixels of the
    // message, whose box, x 10 to 12 and y 20 to 21, counts both ends. The count needs each of
    // them to have had another colour before.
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
    // Two opposite corners of the patch are marked, and the pixel just to the right of it is not.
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

// One folder is carried through all the steps, and until it is cleared each run starts from the
// files the one before left, so the steps depend on their order.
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
    // A picture written counts as an expectation that passed.
    EXPECT_EQ(run.result.passed, 2);
    EXPECT_EQ(panel.run(moments).result.failed, 0) << "the approved pictures hold";

    // Both files match now, so no "wrote" line appears and the count is the one report.
    run = panel.run(moments, true);
    EXPECT_EQ(reports(run.output),
              std::vector<std::string>{"approved pictures: 0 new, 0 changed, 2 unchanged"});

    // The engaged picture approved as the loaded one: one changed, and it says how.
    std::filesystem::copy_file(panel.approved("engaged"), panel.approved("loaded"),
                               std::filesystem::copy_options::overwrite_existing);
    // loaded now holds the engaged picture and is written anew, while engaged still matches: 1
    // changed, 1 unchanged.
    run = panel.run(moments, true);
    std::vector<std::string> lines = reports(run.output);
    ASSERT_EQ(lines.size(), 2u) << run.output;
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // pixel count and the box depend on the panel's drawing and are left open.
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
    // The name panel has to be free for the link, hence the clear() first. Approved pictures would
    // go to panel/, which now leads to elsewhere.
    std::filesystem::create_directory_symlink(panel.folder() / "elsewhere",
                                              panel.folder() / "panel");
    run = panel.run("expect picture loaded\n", true);
    EXPECT_EQ(run.result.failed, 1);
    EXPECT_NE(run.output.find("picture loaded: " + (panel.folder() / "panel").generic_string() +
                              " is a link; approved pictures are written only into the "
                              "scenario's own picture folder"),
              std::string::npos)
        << run.output;
    // A picture written through the link would show up here, even if the line had been reported as
    // failed.
    EXPECT_TRUE(std::filesystem::is_empty(panel.folder() / "elsewhere"));
    // This removes the link itself, not the folder it points to.
    std::filesystem::remove(panel.folder() / "panel");
}

// The scenario's name without .scn becomes a folder in both places: beside the scenario for the
// approved picture, and under the output folder for the other two. The scenario's own folder,
// scenarios/, is not repeated under build/out.
TEST(ScenarioRunner, ThePicturesOfOneExpectationAreFoundByItsScenarioNameAndOutputFolder)
{
    host::scenario::ApprovedPictureFiles files =
        host::scenario::approvedPictureFiles("scenarios/mcp-session.scn", "engaged", "build/out");
    EXPECT_EQ(files.approved.generic_string(), "scenarios/mcp-session/engaged.png");
    EXPECT_EQ(files.taken.generic_string(), "build/out/mcp-session/engaged.taken.png");
    EXPECT_EQ(files.difference.generic_string(), "build/out/mcp-session/engaged.difference.png");
    files = host::scenario::approvedPictureFiles("demo.scn", "fmc-before", "");
    EXPECT_EQ(files.approved.generic_string(), "demo/fmc-before.png");
    // Without an output folder there is nowhere to leave the picture taken, which the empty path
    // stands for.
    EXPECT_TRUE(files.taken.empty());
}

}  // namespace
