// What the page knows of the gauges and the host beside the session itself,
// from the host's own tables (GET /api/facts): the "NDPassData" block's
// layout and its fields' forms, the map modes and items the panel publishes
// there, the cursors a mouse area asks for, and every watched variable with
// its label, group, unit and bounds. The page writes none of it itself.
#pragma once

#include <nlohmann/json.hpp>

namespace host::serve {

nlohmann::json workbenchFacts();

}  // namespace host::serve
