// Readable names for the two gauges' elements and mouse areas, so that a
// scenario can say "click nav1-right-key" and "expect text nav1-standby". The
// names are the gauges' own tables (mcp/mcp_names.h, cdu/cdu_names.h): both
// count elements from 1 in the root's child array and mouse areas by their
// record in the list.
#pragma once

#include "host/module/name_table.h"
#include "host/module/panel_host.h"
#include "mcp/nd_link_block.h"

#include <string>
#include <vector>

namespace host {

struct GaugeNames {
    const char* shortName;       // as scenarios load it: "mcp"
    const char* gaugeName;       // the name in its gauge header: "Zeltra.MCP"
    const char* resourceFolder;  // resources/<folder>/ holds its bitmaps
    NameTable elements;          // by child number from 1
    NameTable areas;             // by mouse record from 1
    // "NDPassData" as the gauge publishes it from a fresh load; null for a
    // gauge that does not use the block.
    const NdLinkBlock* loadBlock;
    bool usesBlock() const { return loadBlock != nullptr; }
};

// By the short name ("mcp" or "fmc") or the gauge name; null if neither.
const GaugeNames* findGaugeNames(const std::string& name);
// Every gauge's short name, in the table's order.
std::vector<std::string> gaugeShortNames();

// The gauge's module file in a folder of modules: the gauge name with this
// platform's ending, in moduleDir itself (as build/gau holds the
// deliverables) or else in its folder there (as a build tree holds them).
std::string gaugeModulePath(const GaugeNames& names, const std::string& moduleDir);

// An element by name or number; -1 when the name is unknown.
int findElement(const GaugeNames* names, const std::string& nameOrNumber);
std::string elementName(const GaugeNames* names, size_t number);

// The record number (counted from 1 over the whole list) of a mouse area
// given by name or by number; -1 when the gauge has no such record.
int findAreaRecord(const GaugeNames* names, const LoadedGauge& gauge,
                   const std::string& nameOrNumber);
// The name of the area at a record number, or "area N".
std::string areaName(const GaugeNames* names, const LoadedGauge& gauge, int record);

}  // namespace host
