/*
 * Previews a panel by feeding three script lines to a ScenarioRunner and then counting what the
 * opened panel shows. The runner prints into a string stream, which is copied to the caller's
 * stream ahead of the summary line. Mistakes in the first line let the run go on, while a failure
 * in a later one ends it and leads to the return value 2.
 */
#include "host/scenario/panel_preview.h"

#include "host/scenario/scenario_runner.h"
#include "host/scenario/scenario_words.h"

#include <filesystem>
#include <sstream>

namespace host {

int previewPanel(const PanelPreview& preview, std::ostream& out)
{
    namespace fs = std::filesystem;
    fs::path output(preview.output);
    ScenarioOptions options = preview.session;
    // A bare name such as panel.png has no parent, so "." stands in; out/a.png splits into the
    // folder out and the name a.png.
    options.outputDir = output.has_parent_path() ? output.parent_path().string() : ".";
    options.verbose = false;
    std::ostringstream said;
    scenario::ScenarioRunner runner("", options, said);
    // One pass of the panel as the simulator makes it: opened, every gauge
    // refreshed once, the screen drawn.
    const std::string lines[] = {
        "panel " + quotedWord(preview.panelFile) + " " + quotedWord(preview.screen),
        "update",
        "render screen " + quotedWord(output.filename().string()),
    };
    int drawn = 0;
    for (const std::string& line : lines) {
        runner.runOne(line);
        // line refers into the array itself, so comparing addresses tells the first line from the
        // others. A failing update leaves drawn at 1, a failing render at 2.
        if (!runner.lineFailures().empty() && &line != &lines[0]) {
            break;
        }
        ++drawn;
    }
    out << said.str();
    if (drawn < 3 || runner.panel() == nullptr) {
        return 2;
    }
    size_t windows = 0;
    size_t gauges = 0;
    for (const panel::PlacedWindow& window : runner.panel()->layout().windows) {
        windows += runner.panel()->shown(*window.window) ? 1 : 0;
        gauges += runner.panel()->shown(*window.window) ? window.gauges.size() : 0;
    }
    out << preview.panelFile << " at " << preview.screen << ": " << windows << " window"
        << (windows == 1 ? "" : "s") << " shown, " << gauges << " gauge" << (gauges == 1 ? "" : "s")
        << " in them\n";
    return runner.result().failed == 0 ? 0 : 1;
}

}  // namespace host
