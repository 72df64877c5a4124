// zeltra-host: the stand-in for the simulator's panel system, on the command
// line. It runs scenarios against the gauge modules of this build or any
// other. Every command and option is a row of the tables below; the parser
// and --help both read them (command_line.h).
#include "host/command_line.h"
#include "host/module/gauge_names.h"
#include "host/module/panel_host.h"
#include "host/scenario/name_listing.h"
#include "host/scenario/panel_preview.h"
#include "host/scenario/repl_session.h"
#include "host/scenario/scenario.h"
#include "host/serve/serve_command.h"
#include "host/system/file_access.h"
#include "host/trace/trace_session.h"
#include "host/version.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

using host::cli::Arguments;
using host::cli::Command;
using host::cli::Option;
using host::cli::Value;

// Stands in the "most" column for whole numbers that have no limit but their 64-bit type.
constexpr uint64_t kAny = UINT64_MAX;

// clang-format off
//                                  name                 short    value         value    least most what it does
constexpr Option kModuleDir      = {"--module-dir",      nullptr, Value::Text,  "DIR",   0, 0,      "the gauge modules: DIR/<gauge file>, or DIR/mcp/ and DIR/cdu/ as a build tree keeps them (default " ZELTRA_DEFAULT_MODULE_DIR ")"};
// scenarioOptions() applies the default named here; serve() then puts the source tree's resources/
// in its place unless the option was given.
constexpr Option kResourceDir    = {"--resource-dir",    nullptr, Value::Text,  "DIR",   0, 0,      "the bitmaps of native modules, in DIR/mcp/ and DIR/cdu/ (default " ZELTRA_DEFAULT_RESOURCE_DIR "); a .gau file carries its own"};
// run and repl take this option and check the folder before they start. The other commands that
// build their settings with scenarioOptions() keep the default.
constexpr Option kOutputDir      = {"--output-dir",      nullptr, Value::Text,  "DIR",   0, 0,      "where render writes its pictures, and expect picture what a mismatch leaves to look at (default " ZELTRA_DEFAULT_OUTPUT_DIR ")"};
constexpr Option kAreas          = {"--areas",           nullptr, Value::None,  nullptr, 0, 0,      "outline every mouse area with its name on each picture"};
constexpr Option kVerbose        = {"--verbose",         "-v",    Value::None,  nullptr, 0, 0,      "print every command with the key events it sent and what changed"};
// Offered by run alone, so approved pictures are not rewritten from a repl or serve command line.
constexpr Option kUpdatePictures = {"--update-pictures", nullptr, Value::None,  nullptr, 0, 0,      "after you have looked at them: write the picture each 'expect picture' takes as its approved picture, in the scenario's picture folder, and say which are new and which changed"};
// The default in this text is a description: trace() falls back on the value TraceOptions starts
// with, so the two have to be changed together. The same holds for --steps.
constexpr Option kSeed           = {"--seed",            nullptr, Value::Whole, "N",     0, kAny,   "the seed of the random session (default 1)"};
constexpr Option kSteps          = {"--steps",           nullptr, Value::Whole, "K",     0, kAny,   "how many steps it plays (default 1000)"};
// The least value is 1 because a group of no steps has nothing to digest. With the default 1000
// steps, M = 100 makes ten groups.
constexpr Option kDigest         = {"--digest",          nullptr, Value::Whole, "M",     1, kAny,   "print one line each M steps, with a digest of the lines of those steps, in place of the lines"};
constexpr Option kFrom           = {"--from",            nullptr, Value::Whole, "S",     0, kAny,   "print the lines of step S and after only"};
// The bound is the highest TCP port, and it also lets serve() narrow the 64-bit value to int
// without loss. The default 8098 is written again in serve() and in that command's help.
constexpr Option kPort           = {"--port",            nullptr, Value::Whole, "N",     0, 65535,  "the port on 127.0.0.1 (default 8098; 0 takes a free one, which the address printed at the start names)"};
constexpr Option kWine           = {"--wine",            nullptr, Value::None,  nullptr, 0, 0,      "drive the real .gau files through the Windows build of the host under Wine"};
constexpr Option kWebDir         = {"--web-dir",         nullptr, Value::Text,  "DIR",   0, 0,      "the page's files (default " ZELTRA_REPOSITORY_DIR "/web)"};
// The default is worked out in serve() from the folder above the default module folder, as is that
// of --windows-host.
constexpr Option kGauDir         = {"--gau-dir",         nullptr, Value::Text,  "DIR",   0, 0,      "with --wine: the .gau files (default the build's gau/)"};
constexpr Option kWindowsHost    = {"--windows-host",    nullptr, Value::Text,  "FILE",  0, 0,      "with --wine: the Windows build of zeltra-host (default the build's win32/host/zeltra-host.exe)"};
// A row can state a range but not a set of values: 30 lies within 24 to 64 and is turned down
// later, by fpuPrecision().
constexpr Option kFpu            = {"--fpu",             nullptr, Value::Whole, "B",     24, 64,    "the Windows build (serve: with --wine): every call into a gauge runs with the x87 precision set to B bits, 24, 53 or 64, as the simulator's process may leave it (Direct3D sets 24); the host's own work keeps its own (64 bits). The native build has no such setting"};
// Without it repl() passes on an empty string, and the folder check is skipped.
constexpr Option kPictureDir     = {"--picture-dir",     nullptr, Value::Text,  "DIR",   0, 0,      "state also draws each gauge whose look changed into DIR/<gauge>.png and numbers its pictures"};
constexpr Option kSourceDir      = {"--source-dir",      nullptr, Value::Text,  "DIR",   0, 0,      "the source tree to watch: a save under its mcp/, cdu/, framework/, platform/ or resources/ rebuilds the modules it touches and reloads them (default " ZELTRA_REPOSITORY_DIR "); its resources/ are the native modules' bitmaps unless --resource-dir says otherwise"};
// The default depends on --wine, so serve() chooses it after reading that option.
constexpr Option kBuildDir       = {"--build-dir",       nullptr, Value::Text,  "DIR",   0, 0,      "the build that remakes the modules on a save, with cmake --build DIR (default the native build, " ZELTRA_DEFAULT_MODULE_DIR ", or with --wine the build's win32/); natively also the modules' folder unless --module-dir says otherwise"};
constexpr Option kNoReload       = {"--no-reload",       nullptr, Value::None,  nullptr, 0, 0,      "watch no sources: the modules stay as they were at the start"};
// serve() hands the text on whole, with its :LINE still attached, and an empty string when the
// option is not given.
constexpr Option kScenario       = {"--scenario",        nullptr, Value::Text,  "FILE[:LINE]", 0, 0, "open that scenario in the page's player, played up to LINE (as a failed run prints it for its first failure)"};
constexpr Option kScenarioDir    = {"--scenario-dir",    nullptr, Value::Text,  "DIR",   0, 0,      "the scenarios the page's player lists (default " ZELTRA_REPOSITORY_DIR "/scenarios)"};
constexpr Option kPanelDir       = {"--panel-dir",       nullptr, Value::Text,  "DIR",   0, 0,      "the panels the page lists, each a folder of DIR holding a panel.cfg (default " ZELTRA_REPOSITORY_DIR "/panels)"};
constexpr Option kSharedBlock    = {"--shared-block",    nullptr, Value::None,  nullptr, 0, 0,      "join the machine's \"NDPassData\", to talk to a navigation display in another process, instead of a block of this workbench's own (native only: under Wine the block is the Wine session's)"};
// The text goes to the preview as typed. When it is absent, PanelPreview's own starting value
// stands, so a new default has to be changed there as well as in this text.
constexpr Option kScreen         = {"--screen",          nullptr, Value::Text,  "WxH",   0, 0,      "the screen the panel is shown on, in pixels (default 800x600): Window00 spans its width"};
// Fills the same moduleDir setting that --module-dir fills for other commands; panel takes this
// option in its place.
constexpr Option kGaugesDir      = {"--gauges-dir",      nullptr, Value::Text,  "DIR",   0, 0,      "the gauges folder the panel's gauges are loaded from, as the simulator's Gauges folder (default " ZELTRA_DEFAULT_MODULE_DIR ")"};
// panel() checks the folder part of this path before it draws anything.
constexpr Option kOutput         = {"--output",          nullptr, Value::Text,  "FILE",  0, 0,      "the picture of the screen, a .png file (default panel.png)"};
// clang-format on

constexpr const Option* kRunOptions[] = {&kModuleDir, &kResourceDir,    &kOutputDir, &kAreas,
                                         &kVerbose,   &kUpdatePictures, &kFpu};
// names() still builds its settings with scenarioOptions(), where the options not offered here
// take their defaults.
constexpr const Option* kNamesOptions[] = {&kModuleDir};
// There is no resource or output folder here because a trace writes text and no pictures.
constexpr const Option* kTraceOptions[] = {&kSeed, &kSteps, &kDigest, &kFrom, &kModuleDir, &kFpu};
constexpr const Option* kReplOptions[] = {&kModuleDir, &kResourceDir, &kOutputDir, &kFpu,
                                          &kPictureDir};
// A panel option has to be in this list as well as read in panel(): the list is what the parser
// and the help text are given.
constexpr const Option* kPanelOptions[] = {&kScreen, &kGaugesDir, &kOutput, &kResourceDir, &kFpu};
// --output-dir is not offered, so the session keeps the default output folder.
constexpr const Option* kServeOptions[] = {&kPort,        &kWine,        &kWebDir,      &kModuleDir,
                                           &kResourceDir, &kGauDir,      &kWindowsHost, &kFpu,
                                           &kSharedBlock, &kSourceDir,   &kBuildDir,    &kNoReload,
                                           &kScenario,    &kScenarioDir, &kPanelDir};

// --fpu B: 24, 53 or 64, or 0 when not given; -1 after a message for any other.
int fpuPrecision(const Arguments& arguments)
{
    // Absence is asked for separately, so that --fpu 0 could not pass for "not given".
    if (!arguments.has(kFpu)) {
        return 0;
    }
    uint64_t bits = arguments.whole(kFpu, 0);
    if (bits != 24 && bits != 53 && bits != 64) {
        std::cerr << "zeltra-host: --fpu takes the x87 precision in bits: 24, 53 or 64\n";
        return -1;
    }
    return static_cast<int>(bits);
}

// --fpu for a command that runs gauges here: set for every call into a gauge.
// False after a message where this build has no such setting.
bool takeFpuPrecision(const Arguments& arguments)
{
    int bits = fpuPrecision(arguments);
    // Both early results leave here: 0 means the option was not given and the command goes on, -1
    // means the message is already printed and the command must end.
    if (bits <= 0) {
        return bits == 0;
    }
    // Asked only once a valid value was given, so a build without the setting still runs every
    // command that leaves --fpu out.
    if (!fpuPrecisionSettable()) {
        std::cerr << "zeltra-host: --fpu sets the x87 precision the simulator leaves its gauges "
                     "in; this build has no such setting (its gauges compute in SSE registers): "
                     "give it to the Windows build, zeltra-host.exe\n";
        return false;
    }
    host::setGaugeFpuPrecision(bits);
    return true;
}

// An output folder takes files: never a file, nor the system's folders of
// devices and processes (a picture rendered there would be a new "device").
// Checked before anything runs, as every other mistake of the command line;
// a folder that is not there yet is made when the first picture is written.
bool takeOutputFolder(const Option& option, const std::string& folder)
{
    // The error text follows the option's name in the message, so one check serves --output-dir,
    // --picture-dir and --output alike.
    std::string error;
    if (!checkOutputFolder(folder, error)) {
        std::cerr << "zeltra-host: " << option.name << " " << error << "\n";
        return false;
    }
    return true;
}

// The common start of run, names, repl, panel and serve. It checks nothing: callers that write
// pictures pass the folder to takeOutputFolder() themselves, and panel and serve overwrite some
// fields afterwards.
host::ScenarioOptions scenarioOptions(const Arguments& arguments)
{
    host::ScenarioOptions options;
    options.moduleDir = arguments.text(kModuleDir, ZELTRA_DEFAULT_MODULE_DIR);
    options.resourceDir = arguments.text(kResourceDir, ZELTRA_DEFAULT_RESOURCE_DIR);
    options.outputDir = arguments.text(kOutputDir, ZELTRA_DEFAULT_OUTPUT_DIR);
    options.verbose = arguments.has(kVerbose);
    options.outlineAreas = arguments.has(kAreas);
    options.updatePictures = arguments.has(kUpdatePictures);
    return options;
}

// Exit status 2 means the command line was wrong and nothing ran, 1 that the scenario had
// failures, and 0 that it had none.
int run(const Arguments& arguments)
{
    host::ScenarioOptions options = scenarioOptions(arguments);
    // The tests stop at the first that fails, so one mistake prints one message. A valid precision
    // is set here, before any gauge is loaded.
    if (!takeFpuPrecision(arguments) || !takeOutputFolder(kOutputDir, options.outputDir)) {
        return 2;
    }
    host::ScenarioResult result = host::runScenarioFile(arguments.operand(), options, std::cout);
    // Lines count from 1, so 0 says there is no failed line to point to. The exit status below
    // goes by the number of failures instead.
    if (result.firstFailedLine > 0) {
        std::cout << "to step to the first failure in the workbench: "
                  << host::workbenchCommand(arguments.operand(), result.firstFailedLine,
                                            host::workbenchPlace(ZELTRA_REPOSITORY_DIR))
                  << "\n";
    }
    std::cout.flush();
    return result.failed == 0 ? 0 : 1;
}

int names(const Arguments& arguments)
{
    std::string error;
    // The gauge's name is not checked here; whatever printNames reports, an unknown gauge
    // included, ends with status 1.
    if (!host::printNames(arguments.operand(), scenarioOptions(arguments), std::cout, error)) {
        std::cerr << "zeltra-host: " << error << "\n";
        return 1;
    }
    return 0;
}

int trace(const Arguments& arguments)
{
    if (!takeFpuPrecision(arguments)) {
        return 2;
    }
    host::trace::TraceOptions options;
    options.gauge = host::findGaugeNames(arguments.operand());
    // The null test comes first because the second reads through the pointer. The second holds the
    // operand to the exact short name, even where the lookup would find a gauge by another
    // spelling.
    if (options.gauge == nullptr || arguments.operand() != options.gauge->shortName) {
        std::cerr << "zeltra-host: trace takes a gauge, mcp or fmc, not " << arguments.operand()
                  << "\n";
        return 2;
    }
    options.modulePath = host::gaugeModulePath(
        *options.gauge, arguments.text(kModuleDir, ZELTRA_DEFAULT_MODULE_DIR));
    // Each option falls back on the value the struct already holds, so its defaults stay in one
    // place.
    options.seed = arguments.whole(kSeed, options.seed);
    options.steps = arguments.whole(kSteps, options.steps);
    options.digestEvery = arguments.whole(kDigest, options.digestEvery);
    options.printFrom = arguments.whole(kFrom, options.printFrom);
    std::string error;
    // The trace goes to C's stdout and not to std::cout, so it is that stream which is flushed
    // next. Flushing before the error message keeps the lines printed so far ahead of it when both
    // reach one terminal.
    bool ran = host::trace::runTrace(options, stdout, error);
    std::fflush(stdout);
    if (!ran) {
        std::cerr << "zeltra-host: trace: " << error << "\n";
        return 1;
    }
    return 0;
}

int repl(const Arguments& arguments)
{
    host::ScenarioOptions options = scenarioOptions(arguments);
    // An empty string stands for no picture folder. That is why the check below is tied to has():
    // an absent option passes, while an empty one typed on the command line is checked like any
    // other folder.
    std::string pictureDir = arguments.text(kPictureDir, "");
    if (!takeFpuPrecision(arguments) || !takeOutputFolder(kOutputDir, options.outputDir) ||
        (arguments.has(kPictureDir) && !takeOutputFolder(kPictureDir, pictureDir))) {
        return 2;
    }
    return host::runRepl(options, pictureDir, std::cin, std::cout);
}

int panel(const Arguments& arguments)
{
    host::PanelPreview preview;
    preview.panelFile = arguments.operand();
    preview.screen = arguments.text(kScreen, preview.screen);
    preview.output = arguments.text(kOutput, preview.output);
    preview.session = scenarioOptions(arguments);
    // Has to follow scenarioOptions(), which has just set moduleDir from --module-dir's default.
    preview.session.moduleDir = arguments.text(kGaugesDir, ZELTRA_DEFAULT_MODULE_DIR);
    std::filesystem::path output(preview.output);
    // The option names a file, but the check is for folders, so its parent is checked: out/p.png
    // checks out, and a bare panel.png checks the current folder.
    if (!takeFpuPrecision(arguments) ||
        !takeOutputFolder(kOutput,
                          output.has_parent_path() ? output.parent_path().string() : ".")) {
        return 2;
    }
    // The status is passed through: 0 for a panel with nothing to say, 1 for one drawn with
    // messages, 2 for one that could not be drawn.
    int status = host::previewPanel(preview, std::cout);
    std::cout.flush();
    return status;
}

int serve(const Arguments& arguments)
{
    // The build folder holds this build's modules beside the other builds.
    std::string buildDir = std::filesystem::path(ZELTRA_DEFAULT_MODULE_DIR).parent_path().string();
    // The order of the steps below matters: wine is read before buildDir is chosen, and buildDir
    // and sourceDir are set before the session's folders are taken from them.
    host::ServeSettings settings;
    settings.session = scenarioOptions(arguments);
    settings.port = static_cast<int>(arguments.whole(kPort, 8098));
    settings.wine = arguments.has(kWine);
    settings.webDir = arguments.text(kWebDir, ZELTRA_REPOSITORY_DIR "/web");
    // With a default module folder of build/native, buildDir is build and this gives build/gau.
    settings.gauDir = arguments.text(kGauDir, buildDir + "/gau");
    settings.windowsHost = arguments.text(kWindowsHost, buildDir + "/win32/host/zeltra-host.exe");
    settings.repositoryRoot = ZELTRA_REPOSITORY_DIR;
    settings.sharedBlock = arguments.has(kSharedBlock);
    // A save rebuilds this tree's modules in that build, which the native
    // host then loads, with the tree's own bitmaps.
    settings.sourceDir = arguments.text(kSourceDir, ZELTRA_REPOSITORY_DIR);
    // With --wine the modules to remake are the Windows ones, so the default build is win32 beside
    // the native folder.
    settings.buildDir = arguments.text(
        kBuildDir, settings.wine ? buildDir + "/win32" : std::string(ZELTRA_DEFAULT_MODULE_DIR));
    // Natively the modules loaded must be the ones a save rebuilds, or a reload would bring back
    // the old code. So --build-dir X alone moves both folders, while an explicit --module-dir is
    // left as given.
    if (!settings.wine && !arguments.has(kModuleDir)) {
        settings.session.moduleDir = settings.buildDir;
    }
    // Asks whether the option was given and does not look at the value, because scenarioOptions()
    // has already filled in a default. With --source-dir /w the bitmaps come from /w/resources.
    if (!arguments.has(kResourceDir)) {
        settings.session.resourceDir = settings.sourceDir + "/resources";
    }
    settings.moduleSuffix = settings.wine ? ".gau" : ZELTRA_MODULE_SUFFIX;
    settings.reload = !arguments.has(kNoReload);
    settings.scenarioDir = arguments.text(kScenarioDir, ZELTRA_REPOSITORY_DIR "/scenarios");
    settings.scenario = arguments.text(kScenario, "");
    settings.panelDir = arguments.text(kPanelDir, ZELTRA_REPOSITORY_DIR "/panels");
    // Uses fpuPrecision() and not takeFpuPrecision(): the setting is meant for the Windows host,
    // so this process need not support it.
    int bits = fpuPrecision(arguments);
    if (bits < 0) {
        return 2;
    }
    if (bits > 0) {
        // Handed on as command line words, so 53 becomes --fpu 53. The spelling has to stay that
        // of kFpu, since the other host is a build of this same program.
        settings.windowsHostOptions = {"--fpu", std::to_string(bits)};
    }
    return host::serveCommand(settings);
}

// Declared ahead because the command table holds a pointer to help(), while help() prints that
// table.
int help(const Arguments&);

int version(const Arguments&)
{
    std::cout << "zeltra-host " << ZELTRA_VERSION << "\n";
    return 0;
}

// clang-format off
constexpr Command kCommands[] = {
    {"run", "<scenario>", "a scenario file", kRunOptions,
     "Runs one scenario: loads the gauges it names, drives them through the simulated aircraft, "
     "prints each failed expectation as file:line and ends with 'N passed, N failed'; the exit "
     "status is 0 when nothing failed, and a failure names the command that opens the scenario "
     "at its line in the workbench. Paths in the scenario are taken from its folder; render "
     "writes its pictures under the output folder. 'expect picture NAME' holds the gauge's "
     "picture against the approved NAME.png in the scenario's picture folder (scenarios/x.scn: "
     "scenarios/x/); a mismatch writes the picture taken and the difference under the output "
     "folder. The scenario commands and their limits: host/scenario/scenario.h.",
     run},
    {"names", "mcp|fmc", "a gauge: mcp or fmc", kNamesOptions,
     "Lists every element, mouse area, variable and key event name the scenario language takes "
     "for that gauge, with what each is.",
     names},
    {"trace", "mcp|fmc", "a gauge: mcp or fmc", kTraceOptions,
     "Plays a seeded random session of one gauge and prints, after every step, every text, icon "
     "state, highlight, returned value, key event and block byte. Two builds given the same seed "
     "must print the same bytes.",
     trace},
    {"panel", "<panel.cfg>", "a panel.cfg file", kPanelOptions,
     "Shows an aircraft's panel as the simulator shows it on a screen of that size, before you "
     "start the simulator: every window that starts visible over its background bitmap, each "
     "gauge its gaugeNN= lines name loaded once from the gauges folder, installed, refreshed "
     "once and drawn at its place and size, all in one picture. Every mistake of the panel "
     "(a malformed line, a value out of range, the file!gauge form, a gauge file placed twice) "
     "is printed as panel.cfg:LINE, and a gauge file that is not there is drawn as an outlined "
     "box with its name; the panel still draws. Exit status 0 when the panel has nothing to "
     "say, 1 when it drew with messages, 2 when it could not be drawn.",
     panel},
    {"repl", nullptr, nullptr, kReplOptions,
     "Reads scenario commands on standard input, one a line, and answers each with one line of "
     "JSON; the line 'state' answers with the whole session.",
     repl},
    {"serve", nullptr, nullptr, kServeOptions,
     "Serves the workbench page on http://127.0.0.1:8098/ (or the port given) until Ctrl-C: both "
     "gauges in a browser, or a panel of them on a screen, and a player that steps through a scenario a line at a time. Natively each workbench has an \"NDPassData\" of its own, which "
     "goes when it ends. A save under the source tree's gauge folders rebuilds the modules it "
     "touches and the page takes them, the session's commands replayed against them.",
     serve},
    {"help", nullptr, nullptr, {}, "Prints this text (also --help and -h).", help},
    {"version", nullptr, nullptr, {}, "Prints the version (also --version).", version},
};
// clang-format on

int help(const Arguments&)
{
    // Help that was asked for goes to standard output with status 0; main() prints the same text
    // to standard error, with status 2, when no command is given.
    std::cout << host::cli::usage(kCommands, "zeltra-host");
    return 0;
}

}  // namespace

// Turns the leading help and version flags into commands, parses the line against the table and
// runs the command found. What that command returns is the process's exit status; mistakes found
// here give 2.
int main(int argc, char** argv)
{
    // A missing argument and an empty one both become an empty string, so they are handled alike
    // below.
    std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        // Rewriting the argument lets the flag take the same path as the help command. The cast is
        // needed because argv holds char*; the literal behind it must not be written to.
        argv[1] = const_cast<char*>("help");
    } else if (first == "--version") {
        argv[1] = const_cast<char*>("version");
    }
    if (first.empty()) {
        std::cerr << host::cli::usage(kCommands, "zeltra-host");
        return 2;
    }
    Arguments arguments;
    std::string error;
    // The program's name is left out. The early return above has made sure that argc is at least
    // 2, so argc - 1 cannot be negative and turn into a huge span length.
    if (!host::cli::parse(kCommands, std::span<char* const>(argv + 1, argc - 1), arguments,
                          error)) {
        std::cerr << "zeltra-host: " << error << "\n(zeltra-host --help prints the usage)\n";
        return 2;
    }
    // Comes after the parse, which finds the command whose usage is wanted, and before the run, so
    // asking for help starts nothing.
    if (arguments.helpAsked()) {
        std::cout << host::cli::usage(kCommands, "zeltra-host", &arguments.command());
        return 0;
    }
    return arguments.command().run(arguments);
}
