// What the scenario runner's tests share: a scenario run on the probe gauge
// (loaded as probe and installed on lines 1 and 2) and the lines it
// reported.
#pragma once

#include "host/scenario/scenario.h"

#include <sstream>
#include <string>
#include <vector>

struct ScenarioRun {
    host::ScenarioResult result;
    std::string output;
};

inline ScenarioRun runScenario(const std::string& text)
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
inline std::vector<std::string> reports(const std::string& output)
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
