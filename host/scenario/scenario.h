// Scenarios: small plain-text files that drive the gauges through the
// stand-in host as a pilot and the simulator would, one command a line, and
// check what they show, send and publish. The commands:
//
//   load mcp | load fmc | load <path> [as <name>]   load a gauge module, make it current
//                                  (a path is taken from the scenario's folder; a module
//                                  file loads once: its records exist once per process)
//   gauge <name>                   make a loaded gauge current
//   install [argument]             the gauge routines of the current gauge
//   query | initialize | draw | generate <phase> | kill
//   update [N]                     N passes (default 1) over every installed gauge
//   set <variable> <value>         write a simulator variable (token or name; 0x.. or float)
//   select <id>                    put the simulator's selection on an item
//   advance <seconds>              move the simulator clock on
//   run <seconds> [every <step>]   time passes with the panel running: the clock moves on
//                                  in steps (1 s unless told), every gauge updated after each
//   click <x> <y> [times N]        a click at a point, taken by the hit test
//   click area <n> [times N]       a click on a mouse area by its record number (from 1)
//   click <area-name> [times N]    ... or by its name
//   expect text <element> "<text>"
//   expect highlight <element> <first> <last> | expect highlight <element> none
//   expect state <element> <k>
//   expect result <element> <value>     what the element's callback last returned
//   expect events [<event>[=<value>] ...] | expect events none
//                                  every key event sent since the last `expect events`,
//                                  each by number or by name (nav1-whole-increase)
//   expect selection <id>          the simulator's selected item
//   expect variable <variable> <value>
//   expect area <x> <y> <area> | expect area <x> <y> none    the hit test
//   expect block <offset> "<bytes>"     bytes of the "NDPassData" block
//   expect picture <name>          the current gauge's picture, pixel for pixel, against the
//                                  approved <name>.png in the scenario's picture folder
//                                  (scenarios/x.scn: scenarios/x/); a mismatch leaves the
//                                  picture taken and the difference under the output folder
//                                  (approved_pictures.h); --update-pictures approves it
//   write block <offset> "<bytes>"      write into it, as the navigation display would: a
//                                  write that touches a field keeps within its 10 bytes
//   wait block <offset> "<bytes>" [seconds]   wait until another process wrote them (30 s)
//   render <file.png> [areas]      a picture of the current gauge under the output folder,
//                                  its text boxes in <file>.boxes; `areas` outlines every
//                                  mouse area with its name
//   panel <panel.cfg> [<W>x<H>]    first of all: read an aircraft's panel.cfg (from the
//                                  scenario's folder) as the simulator does, load each
//                                  gauge it names from the module folder, install it at
//                                  its drawn size on a screen of W x H (800x600); every
//                                  mistake of the panel fails the line at its panel line
//   screen <W>x<H>                 the screen resized: every gauge drawn at its new size
//                                  (generate called again where its size changed)
//   shift <N>                      Shift+N: window N - 1 of the panel shown or hidden
//   click screen <x> <y> [times N] a click in the screen's pixels, taken by the gauge under
//                                  it in its own pixels, which it makes current
//   render screen <file.png>       the whole screen, its text boxes in <file>.boxes
//   expect screen <name>           the whole screen against an approved picture, as
//                                  expect picture holds a gauge's
//   expect areas                   every click area of the panel's shown gauges is reached
//                                  by a click at its centre where the screen draws it
//   show                           print the current gauge's texts and states
//   echo "<text>"                  print a line
//
// Limits (kQuantityLimits in scenario_words.cpp); a value outside them, NaN or
// an infinity is an error at its line:
//   update N              0 to 10000000 passes
//   click ... times N     0 to 1000000 clicks
//   run <seconds>         0 to 1000000 s, in steps of 0.001 to 3600 s, at most
//                         10000000 steps
//   advance <seconds>     -1e9 to 1e9 s
//   wait ... [seconds]    0 to 3600 s
//   <x> <y>               0 to 32767 pixels
// A line holds at most 1000 characters; five lines that are no command end the
// run ("not a scenario file"), as does a file of more than 16 MiB. Of a long
// session the host keeps only what is bounded: the newest service calls and
// key events, the first 10000 events since the last `expect events`, and the
// first 64 faults and unknown events of each command, with the rest counted.
//
// Elements and areas go by the names in mcp/mcp_names.h and cdu/cdu_names.h
// or by number (`zeltra-host names mcp|fmc` lists them). Every failed
// expectation, every command that cannot run and every fault the host notices
// (a text overflowing its box, an icon state out of range, an unused service
// called, an event the aircraft does not know) is reported as file:line:
// message, and counts as a failure; a misspelt name is answered with the
// nearest known ones (name_suggestions.h). A line that cannot run because an
// earlier line failed (an install that did not install the current gauge, a
// gauge or load that left none current) is skipped, not failed, the first of
// them saying so. An empty scenario fails too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

namespace host {

struct ScenarioOptions {
    std::string moduleDir;        // where `load mcp` and `load fmc` look
    std::string resourceDir;      // the gauges' bitmaps, for native modules
    std::string outputDir = ".";  // where `render` writes pictures named without a folder
    bool verbose = false;         // print each command with the events and changes it caused
    bool outlineAreas = false;    // every `render` outlines the mouse areas with their names
    bool updatePictures = false;  // `expect picture` approves what it takes (after a person looked)
    // For programs that run scenarios they did not write (the fuzz targets):
    // whether `load <path>` may load any file, how many passes and clicks the
    // whole run may take (negative: only each command's own limits), and
    // whether `wait` waits (if not, it looks once). An empty outputDir draws
    // pictures without writing them.
    bool loadsAnyPath = true;
    int64_t workBudget = -1;
    bool waits = true;
};

struct ScenarioResult {
    int passed = 0;
    int failed = 0;
    int firstFailedLine = 0;  // 0: none, or the file itself was refused
};

ScenarioResult runScenarioFile(const std::string& path, const ScenarioOptions& options,
                               std::ostream& out);
// Scenarios are small; a file far larger (or a device that never ends) is not one.
constexpr size_t kLargestScenarioFile = 16 << 20;
// A scenario file's text, as runScenarioFile reads it; false with why it is
// refused, naming the file: a folder, missing or unreadable, not a regular
// file (a FIFO is refused without waiting on it, a device without reading
// it), larger than kLargestScenarioFile.
bool readScenarioFile(const std::string& path, std::string& text, std::string& why);
ScenarioResult runScenarioText(const std::string& fileName, const std::string& text,
                               const ScenarioOptions& options, std::ostream& out);

// Where the host that ran a scenario stands, for the command that opens the
// scenario in the workbench (host/serve/serve_command.h finds it).
struct WorkbenchPlace {
    std::string program;        // the running host's file, absolute; empty where unknown
    std::string workingFolder;  // where the run started, absolute
    std::string projectRoot;    // the project's root this host was built from
    int defaultPort = 0;        // the workbench's own port, as `make run` serves it
    bool defaultPortFree = false;
    int freePort = 0;  // a port free when the run ended
};

// The command that opens the scenario at that line in the workbench, where it
// can be stepped, as it works when pasted where the run started: from the
// project's root with a host of its own build (<BUILD>/native/host/),
// "make run SCENARIO=FILE:LINE", with BUILD= for a build folder other than
// build and PORT= when `make run`'s port is taken; from anywhere else, the
// host's own path with "serve --port N --scenario FILE:LINE" on a port that
// was free. The Windows build, which serves no workbench, names the native
// host's "serve --wine".
std::string workbenchCommand(const std::string& scenarioFile, int line,
                             const WorkbenchPlace& place);

}  // namespace host
