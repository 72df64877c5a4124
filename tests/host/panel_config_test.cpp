// A panel.cfg read as the simulator of this version reads it: the forms it
// takes without a word, each mistake one message at its line, and the model
// of a panel whose bad lines change nothing.
#include "host/panel/panel_config.h"

#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

namespace {

using host::panel::PanelConfig;
using host::panel::readPanelConfig;

// The file name given here is the prefix of each expected message. The folder appears in none of
// them, and the panel read is dropped with the rest of the result.
std::vector<std::string> messagesOf(const std::string& text)
{
    return readPanelConfig(text, "panel.cfg", "aircraft/panel").messages;
}

TEST(PanelConfig, EachMistakeIsOneMessageAtItsLineInLineOrder)
{
    // A gauge's place is checked against the window's size when the window is complete, since
    // size_mm may come last. With size_mm=800,600 the x values 0 to 799 and the y values 0 to 599
    // are inside, so 799, 599 is accepted while x 800 and y 600 are not. A gauge that is not
    // placed does not claim its file: gauge00 fails at x 800, and gauge03 can then use Zeltra.MCP
    // without a message about a second placing.
    const struct {
        const char* name;
        // Lines are counted from 1 by the line ends inside the string, and blank and comment lines
        // count too. Neighbouring literals are joined, so a break in this source is not a line of
        // the panel.
        std::string text;
        std::vector<std::string> messages;
    } cases[] = {
        // The forms this version takes without a word.
        {"CrlfLinesTheLastWithoutOne", "[Window00]\r\nsize_mm=800\r\ngauge00=Zeltra.MCP, 0, 0", {}},
        {"ByteOrderMarkFirst", "\xEF\xBB\xBF[Window00]\nsize_mm=800\n", {}},
        {"BlanksAroundEqualsCommasAndEnds",
         " \t[ Window00 ] \t\n size_mm \t= \t800 , 600\t\ngauge00 = Zeltra.MCP ,\t0 , 0 \n",
         {}},
        {"CommentsAndBlankLines",
         "; a comment\n[Window00] // the main panel\n  ; an indented one\n\n"
         "size_mm=800// its width\n\t\n// the whole line\n",
         {}},
        {"SectionsAndKeysInAnyCase",
         "[WINDOW00]\nSIZE_MM=800\nGauge00=Zeltra.MCP, 0, 0\n[window titles]\nWINDOW00=Main\n"
         "[8 BIT COLORS]\nCOLOR00=1,2,3\n[default view]\nx=0\ny=0\nsize_x=8192\nsize_y=6144\n",
         {}},
        {"GaugeWidthAndHeightGivenOrNot",
         "[Window00]\nsize_mm=800\ngauge00=Zeltra.MCP, 0, 0\ngauge01=Zeltra.FMC, 10, 10, 200\n"
         "gauge02=Zeltra.Probe, 799, 10, 1, 32767\n",
         {}},
        {"EmptyTitleAndTheLimitsThemselves",
         "[Window Titles]\nwindow00=\n[Window00]\nsize_mm=32767,32767\nwindow_size_ratio=10\n"
         "position=8\nvisible=0\nident=2147483647\n[Window99]\nsize_mm=1\n"
         "window_size_ratio=.5\nposition=0\n",
         {}},

        // The lines and the sections.
        {"LinesNeitherSectionNorKey",
         "[Window00]\nsize_mm=800\njust words\n[Window01\n=800\n",
         {"panel.cfg:3: just words: not a section, a key=value line or a comment; the line is "
          "skipped",
          "panel.cfg:4: [Window01: not a section, a key=value line or a comment; the line is "
          "skipped",
          "panel.cfg:5: =800: not a section, a key=value line or a comment; the line is "
          "skipped"}},
        {"KeyBeforeAnySection",
         "size_mm=800\n[Window00]\nsize_mm=800\n",
         {"panel.cfg:1: size_mm=800: before any section; this version reads keys only in a "
          "section, and skips the line"}},
        {"SectionOfAnotherVersionSkippedWithOneMessage",
         "[Window00]\nsize_mm=800\n[Vcockpit01]\nfile=x.bmp\nnot a line\n",
         {"panel.cfg:3: [Vcockpit01]: this version does not read this section; its lines are "
          "skipped"}},
        {"WindowNumberNotTwoDigits",
         "[Window3]\nsize_mm=800\n[Window100]\nsize_mm=800\n",
         {"panel.cfg:1: [Window3]: a window's section is [WindowNN], NN two digits 00 to 99; "
          "its lines are skipped",
          "panel.cfg:3: [Window100]: a window's section is [WindowNN], NN two digits 00 to 99; "
          "its lines are skipped"}},
        {"SectionGivenTwice",
         "[Window00]\nsize_mm=800\n[window00]\nsize_mm=abc\n",
         {"panel.cfg:3: [window00]: given again; this version reads the first, at line 1, and "
          "skips these lines"}},
        {"KeyGivenTwice",
         "[Window00]\nsize_mm=800\nSIZE_MM=600\n",
         {"panel.cfg:3: SIZE_MM=600: given again in this section; this version reads the "
          "first, at line 2"}},

        // [Window Titles].
        {"TitleKeyNotWindowNN",
         "[Window Titles]\ntitle=Main\nwindow1=Main\n",
         {"panel.cfg:2: title=Main: [Window Titles] takes windowNN=title, NN two digits 00 to "
          "99; the line is skipped",
          "panel.cfg:3: window1=Main: [Window Titles] takes windowNN=title, NN two digits 00 "
          "to 99; the line is skipped"}},
        {"TitleOfNoWindowToldAtItsLine",
         "[Window Titles]\nwindow00=Main\nwindow05=Radio\n[Window00]\nsize_mm=800\nzorder=1\n",
         {"panel.cfg:3: window05=Radio: there is no [Window05]; the title is not used",
          "panel.cfg:6: zorder=1: this version does not read zorder= in a window; the line is "
          "skipped"}},

        // A window's keys.
        {"BackgroundNamesReachingOut",
         "[Window00]\nsize_mm=800\nfile=..\n[Window01]\nsize_mm=800\nfile=bitmaps/panel.bmp\n"
         "[Window02]\nsize_mm=800\nfile=C:panel.bmp\n[Window03]\nsize_mm=800\n"
         "file=..\\panel.bmp\n",
         {"panel.cfg:3: file=..: file takes a bare file name, read from the panel's folder "
          "only; the window has no background",
          "panel.cfg:6: file=bitmaps/panel.bmp: file takes a bare file name, read from the "
          "panel's folder only; the window has no background",
          "panel.cfg:9: file=C:panel.bmp: file takes a bare file name, read from the panel's "
          "folder only; the window has no background",
          "panel.cfg:12: file=..\\panel.bmp: file takes a bare file name, read from the "
          "panel's folder only; the window has no background"}},
        {"SizeNotOneOrTwoWholeNumbersInRange",
         "[Window00]\nsize_mm=0\n[Window01]\nsize_mm=800,0\n[Window02]\nsize_mm=32768\n"
         "[Window03]\nsize_mm=12abc\n[Window04]\nsize_mm=800,600,1\n[Window05]\n"
         "size_mm=99999999999999999999999\n[Window06]\nsize_mm=\n",
         {"panel.cfg:2: size_mm=0: size_mm takes the window's width, or width,height, whole "
          "numbers 1 to 32767; the window is not drawn",
          "panel.cfg:4: size_mm=800,0: size_mm takes the window's width, or width,height, "
          "whole numbers 1 to 32767; the window is not drawn",
          "panel.cfg:6: size_mm=32768: size_mm takes the window's width, or width,height, "
          "whole numbers 1 to 32767; the window is not drawn",
          "panel.cfg:8: size_mm=12abc: size_mm takes the window's width, or width,height, "
          "whole numbers 1 to 32767; the window is not drawn",
          "panel.cfg:10: size_mm=800,600,1: size_mm takes the window's width, or "
          "width,height, whole numbers 1 to 32767; the window is not drawn",
          "panel.cfg:12: size_mm=99999999999999999999999: size_mm takes the window's width, "
          "or width,height, whole numbers 1 to 32767; the window is not drawn",
          "panel.cfg:14: size_mm=: size_mm takes the window's width, or width,height, whole "
          "numbers 1 to 32767; the window is not drawn"}},
        {"WindowWithoutSizeToldAtItsSection",
         "[Window00]\nfile=panel.bmp\n",
         {"panel.cfg:1: [Window00]: the window has no size_mm=; this version reads it with no "
          "size and does not draw it"}},
        {"RatioPositionVisibleOutOfRange",
         "[Window00]\nsize_mm=800\nwindow_size_ratio=0\nposition=9\nvisible=2\n[Window01]\n"
         "size_mm=800\nwindow_size_ratio=1e1\nposition=-1\nvisible=yes\n[Window02]\n"
         "size_mm=800\nwindow_size_ratio=10.01\n",
         {"panel.cfg:3: window_size_ratio=0: window_size_ratio takes a decimal number above 0 "
          "and at most 10; the window keeps 1.0",
          "panel.cfg:4: position=9: position takes an anchor 0 to 8 (0 top left, 1 top, 2 top "
          "right, 3 left, 4 centre, 5 right, 6 bottom left, 7 bottom, 8 bottom right); the "
          "window keeps 0, top left",
          "panel.cfg:5: visible=2: visible takes 0 or 1; the window keeps 1, shown",
          "panel.cfg:8: window_size_ratio=1e1: window_size_ratio takes a decimal number above "
          "0 and at most 10; the window keeps 1.0",
          "panel.cfg:9: position=-1: position takes an anchor 0 to 8 (0 top left, 1 top, 2 "
          "top right, 3 left, 4 centre, 5 right, 6 bottom left, 7 bottom, 8 bottom right); "
          "the window keeps 0, top left",
          "panel.cfg:10: visible=yes: visible takes 0 or 1; the window keeps 1, shown",
          "panel.cfg:13: window_size_ratio=10.01: window_size_ratio takes a decimal number "
          "above 0 and at most 10; the window keeps 1.0"}},
        {"IdentTakenByAnotherWindowOrNegative",
         "[Window00]\nsize_mm=800\nident=3\n[Window01]\nsize_mm=800\nident=3\n[Window02]\n"
         "size_mm=800\nident=-3\n",
         {"panel.cfg:6: ident=3: another window has this ident already, at line 3; this "
          "window keeps 0",
          "panel.cfg:9: ident=-3: ident takes a whole number 0 to 2147483647; the window keeps "
          "0"}},

        // The gauge lines.
        {"GaugeKeyNotTwoDigits",
         "[Window00]\nsize_mm=800\ngauge0=Zeltra.MCP, 0, 0\ngauge100=Zeltra.FMC, 0, 0\n",
         {"panel.cfg:3: gauge0=Zeltra.MCP, 0, 0: a gauge's key is gaugeNN, NN two digits 00 "
          "to 99; the line is skipped",
          "panel.cfg:4: gauge100=Zeltra.FMC, 0, 0: a gauge's key is gaugeNN, NN two digits 00 "
          "to 99; the line is skipped"}},
        {"GaugeLineOfTooFewOrTooManyFieldsOrNoName",
         "[Window00]\nsize_mm=800\ngauge00=Zeltra.MCP, 0\ngauge01=Zeltra.MCP, 0, 0, 1, 1, 1\n"
         "gauge02=, 0, 0\n",
         {"panel.cfg:3: gauge00=Zeltra.MCP, 0: a gauge line takes Name, x, y[, width[, "
          "height]]; the line is skipped",
          "panel.cfg:4: gauge01=Zeltra.MCP, 0, 0, 1, 1, 1: a gauge line takes Name, x, y[, "
          "width[, height]]; the line is skipped",
          "panel.cfg:5: gauge02=, 0, 0: a gauge line begins with the gauge file's name; the "
          "line is skipped"}},
        {"GaugeNamesOfLaterVersionsShownInThisOnesForm",
         "[Window00]\nsize_mm=800\ngauge00=Zeltra.MCP!Zeltra.MCP, 103, 12, 594\n"
         "Gauge01=Zeltra.FMC.GAU,620,10\ngauge02=gauges\\Zeltra.FMC, 0, 0\n"
         "gauge03=C:Zeltra.FMC, 0, 0\n",
         {"panel.cfg:3: gauge00=Zeltra.MCP!Zeltra.MCP, 103, 12, 594: this version reads one "
          "gauge a file, named by the file's stem, not file!gauge: gauge00=Zeltra.MCP, 103, "
          "12, 594; the line is skipped",
          "panel.cfg:4: Gauge01=Zeltra.FMC.GAU,620,10: the simulator adds .gau to the name "
          "itself: Gauge01=Zeltra.FMC, 620, 10; the line is skipped",
          "panel.cfg:5: gauge02=gauges\\Zeltra.FMC, 0, 0: a gauge file is read from the "
          "simulator's gauges folder only, named without a path; the line is skipped",
          "panel.cfg:6: gauge03=C:Zeltra.FMC, 0, 0: a gauge file is read from the simulator's "
          "gauges folder only, named without a path; the line is skipped"}},
        {"GaugeNumbersNotWholeOrOutOfRange",
         "[Window00]\nsize_mm=800\ngauge00=Zeltra.MCP, -1, 0\ngauge01=Zeltra.MCP, 0, 32768\n"
         "gauge02=Zeltra.MCP, 0, 0, 0\ngauge03=Zeltra.MCP, 0, 0, 10, 12abc\n"
         "gauge04=Zeltra.MCP, 99999999999999999999999, 0\ngauge05=Zeltra.MCP, 1.5, 0\n",
         {"panel.cfg:3: gauge00=Zeltra.MCP, -1, 0: x takes a whole number 0 to 32767, not "
          "\"-1\"; the line is skipped",
          "panel.cfg:4: gauge01=Zeltra.MCP, 0, 32768: y takes a whole number 0 to 32767, not "
          "\"32768\"; the line is skipped",
          "panel.cfg:5: gauge02=Zeltra.MCP, 0, 0, 0: width takes a whole number 1 to 32767, "
          "not \"0\"; the line is skipped",
          "panel.cfg:6: gauge03=Zeltra.MCP, 0, 0, 10, 12abc: height takes a whole number 1 to "
          "32767, not \"12abc\"; the line is skipped",
          "panel.cfg:7: gauge04=Zeltra.MCP, 99999999999999999999999, 0: x takes a whole "
          "number 0 to 32767, not \"99999999999999999999999\"; the line is skipped",
          "panel.cfg:8: gauge05=Zeltra.MCP, 1.5, 0: x takes a whole number 0 to 32767, not "
          "\"1.5\"; the line is skipped"}},
        // The size comes last: the gauges are held against it once the window is read,
        // and one not placed leaves its file for a later line.
        {"GaugeAtOrBeyondItsWindowsSize",
         "[Window00]\ngauge00=Zeltra.MCP, 800, 0\nzorder=1\ngauge01=Zeltra.FMC, 0, 600\n"
         "gauge02=Zeltra.Probe, 799, 599\ngauge03=Zeltra.MCP, 0, 0\nsize_mm=800,600\n",
         {"panel.cfg:2: gauge00=Zeltra.MCP, 800, 0: x is at or beyond the window's width, "
          "size_mm=800; the gauge is not placed",
          "panel.cfg:3: zorder=1: this version does not read zorder= in a window; the line is "
          "skipped",
          "panel.cfg:4: gauge01=Zeltra.FMC, 0, 600: y is at or beyond the window's height, "
          "size_mm=800,600; the gauge is not placed"}},
        {"GaugeFilePlacedTwiceInAnyCaseAnywhere",
         "[Window00]\nsize_mm=800\ngauge02=Zeltra.MCP, 0, 0\ngauge01=ZELTRA.MCP, 10, 0\n"
         "[Window01]\nsize_mm=800\ngauge00=zeltra.mcp, 0, 0\n",
         {"panel.cfg:4: gauge01=ZELTRA.MCP, 10, 0: ZELTRA.MCP is placed already, at line 3; a "
          "gauge file gives one gauge in the process, and a second one needs a copy of the "
          "file under another name; this one is not placed",
          "panel.cfg:7: gauge00=zeltra.mcp, 0, 0: zeltra.mcp is placed already, at line 3; a "
          "gauge file gives one gauge in the process, and a second one needs a copy of the "
          "file under another name; this one is not placed"}},

        // [8 Bit Colors].
        {"ColoursOutOfRangeOrNotThree",
         "[8 Bit Colors]\ncolor00=256,0,0\ncolor01=1,2\ncolor02=a,b,c\ncolor32=0,0,0\n"
         "colour03=0,0,0\n",
         {"panel.cfg:2: color00=256,0,0: a colour takes r,g,b, each a whole number 0 to 255; "
          "the line is skipped",
          "panel.cfg:3: color01=1,2: a colour takes r,g,b, each a whole number 0 to 255; the "
          "line is skipped",
          "panel.cfg:4: color02=a,b,c: a colour takes r,g,b, each a whole number 0 to 255; "
          "the line is skipped",
          "panel.cfg:5: color32=0,0,0: [8 Bit Colors] takes color00 to color31; the line is "
          "skipped",
          "panel.cfg:6: colour03=0,0,0: [8 Bit Colors] takes color00 to color31; the line is "
          "skipped"}},
        {"ColoursMissingBelowTheHighestToldAtTheSection",
         "[8 Bit Colors]\ncolor00=1,1,1\ncolor04=2,2,2\ncolor01=x\n",
         {"panel.cfg:1: [8 Bit Colors]: no color02, color03 below color04; this version reads "
          "each as 0,0,0",
          "panel.cfg:4: color01=x: a colour takes r,g,b, each a whole number 0 to 255; the "
          "line is skipped"}},

        // [Default View].
        {"ViewKeysMissing",
         "[Default View]\nX=100\n",
         {"panel.cfg:1: [Default View]: no Y; this version reads Y=0",
          "panel.cfg:1: [Default View]: no SIZE_X; this version reads SIZE_X=8092",
          "panel.cfg:1: [Default View]: no SIZE_Y; this version reads SIZE_Y=6144"}},
        {"ViewBeyondTheViewSpaceOrUnknownKey",
         "[Default View]\nSIZE_X=8192\nX=100\nY=-1\nSIZE_Y=6145\nZOOM=1\n",
         {"panel.cfg:2: SIZE_X=8192: X + SIZE_X is 8292, beyond the view space's 8192; this "
          "version reads SIZE_X=8092",
          "panel.cfg:4: Y=-1: Y takes a whole number 0 to 6143; this version reads Y=0",
          "panel.cfg:5: SIZE_Y=6145: SIZE_Y takes a whole number 1 to 6144; this version "
          "reads SIZE_Y=6144",
          "panel.cfg:6: ZOOM=1: this version reads X, Y, SIZE_X and SIZE_Y in [Default View], "
          "not ZOOM; the line is skipped"}},
    };
    // Skipped sections stay silent after their first message. The second [window00] holds
    // size_mm=abc, and [Vcockpit01] holds a line that is no key at all, but neither adds a
    // message. A new row that puts a mistake inside such a section must expect only the message of
    // the section.
    for (const auto& row : cases) {
        // The full list is compared, so the number, order and wording of the messages are all
        // fixed. An empty list is a check of its own: it proves that the accepted forms pass in
        // silence.
        EXPECT_EQ(messagesOf(row.text), row.messages) << row.name;
    }
}

// The panel the simulator of this version reads, and a few lines it refuses among
// them: what the good lines give, and nothing of the bad ones.
TEST(PanelConfig, ThePanelHoldsWhatItsGoodLinesGive)
{
    // The order is mixed on purpose of the checks below: [Window01] stands before [Window00], and
    // gauge01 before gauge00. The titles come before either window. Inserting or removing a line
    // here shifts the line numbers that the messages and the line fields are compared with.
    const std::string text =
        "[Window Titles]\n"
        "window00=Main panel\n"
        "window01=Radio unit\n"
        "\n"
        "[Window01]\n"
        "size_mm=300,120\n"
        "gauge00=Zeltra.Probe, 5, 6, 7, 8\n"
        "\n"
        "[Window00]\n"  // line 9
        "file=zeltra_panel.bmp\n"
        "size_mm=800\n"
        "window_size_ratio=1.5\n"
        "position=7\n"
        "visible=0\n"
        "ident=10\n"
        "gauge01=Zeltra.FMC,620,10          // a comment\n"
        "gauge00=Zeltra.MCP, 103, 12, 594\n"
        "position=9\n"
        "gauge02=Zeltra.probe, 0, 0\n"
        "\n"
        "[8 Bit Colors]\n"
        "color00=99,107,123\n"
        "color01=255,255,255\n"
        "color02=300,0,0\n"
        "\n"
        "[Default View]\n"
        "X=10\n"
        "Y=20\n"
        "SIZE_X=8000\n"
        "SIZE_Y=4890\n";
    // The text is read from memory under the given name; the folder is passed in and need not
    // exist for this.
    PanelConfig panel = readPanelConfig(text, "panel.cfg", "aircraft/panel");
    EXPECT_EQ(panel.messages,
              (std::vector<std::string>{
                  "panel.cfg:18: position=9: given again in this section; this version reads "
                  "the first, at line 13",
                  "panel.cfg:19: gauge02=Zeltra.probe, 0, 0: Zeltra.probe is placed already, at "
                  "line 7; a gauge file gives one gauge in the process, and a second one needs "
                  "a copy of the file under another name; this one is not placed",
                  "panel.cfg:24: color02=300,0,0: a colour takes r,g,b, each a whole number 0 "
                  "to 255; the line is skipped"}));
    // The folder is kept exactly as it was passed in.
    EXPECT_EQ(panel.folder, "aircraft/panel");

    // An assertion that stops the test is needed here, because the lines below index into the
    // windows.
    ASSERT_EQ(panel.windows.size(), 2u);
    const host::panel::PanelWindow& main = panel.windows[0];
    // The line kept is that of the section's heading, not of its first key.
    EXPECT_EQ(main.line, 9);
    EXPECT_EQ(main.number, 0);
    // The title comes from window00= in [Window Titles] and is joined to the window by number.
    EXPECT_EQ(main.title, "Main panel");
    EXPECT_EQ(main.background, "zeltra_panel.bmp");
    // A single number in size_mm is the width.
    EXPECT_EQ(main.sizeUnits, 800);
    // The height is left empty rather than filled with a guess, so a reader of the model can tell
    // "not given" from a value.
    EXPECT_FALSE(main.heightUnits.has_value());
    // 1.5 is exact in binary, so comparing for equality is sound here; a ratio such as 1.1 would
    // depend on how it is parsed and stored.
    EXPECT_EQ(main.sizeRatio, 1.5);
    EXPECT_EQ(main.anchor, host::panel::Anchor::Bottom);
    // A window with visible=0 is still in the model, with its gauges; it is only marked as not
    // shown.
    EXPECT_FALSE(main.visible);
    EXPECT_EQ(main.ident, 10);
    // Two and not three: gauge02 was refused because its file is placed already, and a refused
    // gauge leaves no empty entry behind.
    ASSERT_EQ(main.gauges.size(), 2u);
    const host::panel::GaugePlacement& mcp = main.gauges[0];
    EXPECT_EQ(mcp.line, 17);
    EXPECT_EQ(mcp.number, 0);
    // The name keeps the case it was written in, although placings are compared without regard to
    // case.
    EXPECT_EQ(mcp.name, "Zeltra.MCP");
    EXPECT_EQ(mcp.x, 103);
    EXPECT_EQ(mcp.y, 12);
    // Width and height are optional. An empty optional is unequal to any number, so this line
    // checks both that the width is there and that it is 594.
    EXPECT_EQ(mcp.width, 594);
    // The gauge line has four fields, which gives a width and no height.
    EXPECT_FALSE(mcp.height.has_value());
    // This gauge line has no blanks after its commas and ends in a comment; neither may change the
    // fields.
    const host::panel::GaugePlacement& fmc = main.gauges[1];
    EXPECT_EQ(fmc.line, 16);
    EXPECT_EQ(fmc.number, 1);
    EXPECT_EQ(fmc.name, "Zeltra.FMC");
    EXPECT_EQ(fmc.x, 620);
    // The last field before the comment must come out as plain 10, with the blanks and the text
    // from // onwards removed first. Otherwise it would not be a whole number and the gauge would
    // be refused.
    EXPECT_EQ(fmc.y, 10);
    EXPECT_FALSE(fmc.width.has_value());

    // This window gives only a size and a gauge, so the checks below also fix the defaults of a
    // window.
    const host::panel::PanelWindow& radio = panel.windows[1];
    EXPECT_EQ(radio.line, 5);
    EXPECT_EQ(radio.number, 1);
    EXPECT_EQ(radio.title, "Radio unit");
    // An empty string stands for no background, unlike the height, which uses an empty optional.
    EXPECT_EQ(radio.background, "");
    EXPECT_EQ(radio.sizeUnits, 300);
    // The second number of size_mm=300,120 is the height.
    EXPECT_EQ(radio.heightUnits, 120);
    // The ratio, anchor, visibility and ident below were not given. They match what the messages
    // in the table above say a window keeps after a bad value: 1.0, top left, shown and 0.
    EXPECT_EQ(radio.sizeRatio, 1.0);
    EXPECT_EQ(radio.anchor, host::panel::Anchor::TopLeft);
    EXPECT_TRUE(radio.visible);
    // The ident 0 of a window without one does not count as taken: the table above has panels with
    // several such windows and no message about it.
    EXPECT_EQ(radio.ident, 0);
    ASSERT_EQ(radio.gauges.size(), 1u);
    // The refused second placing of this file, in [Window00], leaves the first one here untouched.
    EXPECT_EQ(radio.gauges[0].name, "Zeltra.Probe");
    EXPECT_EQ(radio.gauges[0].width, 7);
    EXPECT_EQ(radio.gauges[0].height, 8);

    // color02 is refused and is the last: the colours end at color01.
    ASSERT_EQ(panel.eightBitColours.size(), 2u);
    // A colour's place in the list is the number in its key, so color00 is at index 0. The parts
    // are kept in the order red, green, blue; three different values here would show a swap.
    EXPECT_EQ(panel.eightBitColours[0].red, 99);
    EXPECT_EQ(panel.eightBitColours[0].green, 107);
    EXPECT_EQ(panel.eightBitColours[0].blue, 123);
    EXPECT_EQ(panel.eightBitColours[1].blue, 255);

    // The view is optional, so its presence is asserted before it is dereferenced below.
    ASSERT_TRUE(panel.defaultView.has_value());
    EXPECT_EQ(panel.defaultView->x, 10);
    EXPECT_EQ(panel.defaultView->y, 20);
    // Nothing is cut down here: X + SIZE_X is 10 + 8000 = 8010, within 8192, and Y + SIZE_Y is 20
    // + 4890 = 4910, within 6144. The four values therefore come out as written.
    EXPECT_EQ(panel.defaultView->width, 8000);
    EXPECT_EQ(panel.defaultView->height, 4890);
}

// Reading from a file differs from reading a text in two ways checked here: the folder is worked
// out from the path, and a file that cannot be read is told through error and the return value.
TEST(PanelConfig, AFileIsNamedAsGivenInItsMessagesAndItsFolderKept)
{
    ScratchFolder folder;
    // The first two lines are good and the third is a key that is not read, so there is exactly
    // one message to look for.
    const std::string path = folder.write("panel.cfg", "[Window00]\nsize_mm=800\nzorder=1\n");
    PanelConfig panel;
    std::string error;
    // A bad line is no failure: the call returns true and the mistake is in the panel's messages.
    // Callers must therefore look at both.
    ASSERT_TRUE(host::panel::readPanelConfigFile(path, panel, error)) << error;
    EXPECT_EQ(panel.folder, folder.path().string());
    // The prefix is the whole path as given, not just the file's name, unlike the short name
    // passed with the texts above.
    EXPECT_EQ(panel.messages, std::vector<std::string>{path + ":3: zorder=1: this version does "
                                                              "not read zorder= in a window; "
                                                              "the line is skipped"});

    // The panel still holds the earlier result when this call is made. Nothing is checked about
    // its contents after a failure, so they are not to be relied on.
    EXPECT_FALSE(host::panel::readPanelConfigFile(folder.at("missing.cfg"), panel, error));
    // Only the file's name is looked for, which leaves the rest of the wording free.
    EXPECT_NE(error.find("missing.cfg"), std::string::npos) << error;
}

}  // namespace
