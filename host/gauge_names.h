// Readable names for the two gauges' elements and mouse areas, so that a
// scenario can say "click nav1-right-key" and "expect text nav1-standby". The
// numbers are those of each gauge's own tables: elements counted from 1 in
// the root's child array, MCP mouse areas by their record in the list, CDU
// mouse areas by click area.
#pragma once

#include "host/panel_host.h"

#include <span>
#include <string>

namespace host {

struct NamedNumber {
    const char* name;
    int number;
};

struct GaugeNames {
    const char* shortName;         // as scenarios load it: "mcp"
    const char* gaugeName;         // the name in its gauge header: "Zeltra.MCP"
    const char* resourceFolder;    // resources/<folder>/ holds its bitmaps
    std::span<const NamedNumber> elements;
    std::span<const NamedNumber> areas;
    bool areasCountChildren;       // area numbers count click areas only, not every record
};

// By the short name ("mcp", "fmc" or "cdu") or the gauge name; null if neither.
const GaugeNames* findGaugeNames(const std::string& name);

// An element by name or number; -1 when the name is unknown.
int findElement(const GaugeNames* names, const std::string& nameOrNumber);
std::string elementName(const GaugeNames* names, size_t number);

// The record number (counted from 1 over the whole list) of a mouse area
// given by name or by the gauge table's number; -1 when there is none.
int findAreaRecord(const GaugeNames* names, const LoadedGauge& gauge,
                   const std::string& nameOrNumber);
// The name of the area at a record number, or "area N" in the table's count.
std::string areaName(const GaugeNames* names, const LoadedGauge& gauge, int record);

}  // namespace host
