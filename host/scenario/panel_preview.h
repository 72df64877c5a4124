// `zeltra-host panel`: a panel.cfg shown as the simulator would show it on
// a screen of a given size, before anyone starts the simulator: every
// window over its background, the gauges it names loaded from the gauges
// folder, installed and refreshed once, drawn at their places and sizes,
// written as one PNG. Every mistake of the panel is printed as
// panel.cfg:LINE: and the panel still draws.
#pragma once

#include "host/scenario/scenario.h"

#include <ostream>
#include <string>

namespace host {

struct PanelPreview {
    std::string panelFile;
    std::string screen = "800x600";
    std::string output = "panel.png";
    ScenarioOptions session;  // its moduleDir is the gauges folder
};

// 0 when the panel drew with nothing to say, 1 when it drew with messages,
// 2 when it could not be read or drawn, or the output cannot be written.
int previewPanel(const PanelPreview& preview, std::ostream& out);

}  // namespace host
