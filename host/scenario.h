// Scenarios: small plain-text files that drive the gauges through the
// stand-in host as a pilot and the simulator would, one command a line, and
// check what they show, send and publish. The commands:
//
//   load mcp | load fmc | load <path> [as <name>]   load a gauge module, make it current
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
//                                  every key event sent since the last `expect events`
//   expect selection <id>          the simulator's selected item
//   expect variable <variable> <value>
//   expect area <x> <y> <area> | expect area <x> <y> none    the hit test
//   expect block <offset> "<bytes>"     bytes of the "NDPassData" block
//   write block <offset> "<bytes>"      write into it, as the navigation display would
//   wait block <offset> "<bytes>" [seconds]   wait until another process wrote them
//   render <file.png>              a picture of the current gauge, its text boxes in <file>.boxes
//   show                           print the current gauge's texts and states
//   echo "<text>"                  print a line
//
// Elements and areas go by the names in mcp/mcp_names.h and cdu/cdu_names.h
// or by number. Every failed expectation, every command that cannot run and
// every fault the host notices (a text overflowing its box, an icon state out
// of range, an unused service called, an event the aircraft does not know) is
// reported as file:line: message, and counts as a failure.
#pragma once

#include <ostream>
#include <string>

namespace host {

struct ScenarioOptions {
    std::string moduleDir;        // where `load mcp` and `load fmc` look
    std::string moduleSuffix;     // ".so" natively, ".gau" on Windows
    std::string resourceDir;      // the gauges' bitmaps, for native modules
    std::string outputDir = ".";  // where `render` writes
    bool verbose = false;         // print each command with the events and changes it caused
};

struct ScenarioResult {
    int passed = 0;
    int failed = 0;
};

ScenarioResult runScenarioFile(const std::string& path, const ScenarioOptions& options,
                               std::ostream& out);
ScenarioResult runScenarioText(const std::string& fileName, const std::string& text,
                               const ScenarioOptions& options, std::ostream& out);

}  // namespace host
