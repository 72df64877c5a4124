/*
 * Translates between readable names and the numbers of a gauge's elements and mouse areas, using
 * fixed tables for two gauges. A caller gets a GaugeNames from findGaugeNames() and hands it to
 * the other functions, which also accept null and then work with plain numbers. Area numbers need
 * the loaded gauge as well, because some tables count only click areas while callers use positions
 * in the whole list. Lookups that fail return -1 or null.
 */
#include "host/gauge_names.h"

#include <cstdlib>

namespace host {

namespace {

// Searched by name and by number, so the order of the rows does not matter, but both must stay
// unique: the first match wins. Number 0 is left out because it stands for the root.
constexpr NamedNumber kMcpElements[] = {
    // name               number
    {"legend",            1},
    {"cmd-lamp",          2},
    {"at-arm-switch",     3},
    {"hdg-window",        4},
    {"alt-window",        5},
    {"speed-window",      6},
    {"vs-window",         7},
    {"crs-window",        8},
    {"hdg-hold-lamp",     9},
    {"alt-hold-lamp",     10},
    {"spd-lamp",          11},
    {"mch-lamp",          12},
    {"vs-lamp",           13},
    {"app-lamp",          14},
    {"nav-lamp",          15},
    {"bc-lamp",           16},
    {"toga-lamp",         17},
    {"yd-lamp",           18},
    {"lvl-lamp",          19},
    {"att-lamp",          20},
    {"loc-lamp",          21},
    {"map-mode-knob",     22},
    {"wxr-lamp",          23},
    {"wpt-lamp",          24},
    {"vor-lamp",          25},
    {"ndb-lamp",          26},
    {"arpt-lamp",         27},
    {"range-knob",        28},
};

// Records of the MCP's mouse-area list; the numbers skipped are parents and
// ends of parent, which take no click.
constexpr NamedNumber kMcpAreas[] = {
    // name               record
    {"hdg-up",            4},
    {"hdg-down",          5},
    {"alt-up",            8},
    {"alt-down",          9},
    {"crs-up",            12},
    {"crs-down",          13},
    {"speed-up",          16},
    {"speed-down",        17},
    {"speed-changeover",  18},
    {"vs-up",             21},
    {"vs-down",           22},
    {"cmd",               23},
    {"disengage",         24},
    {"hdg-hold",          25},
    {"alt-hold",          26},
    {"spd",               27},
    {"mch",               28},
    {"vs",                29},
    {"nav",               30},
    {"bc",                31},
    {"at-arm",            32},
    {"toga",              33},
    {"yd",                36},
    {"lvl",               37},
    {"att",               38},
    {"app",               39},
    {"loc",               40},
    {"map-mode-map",      41},
    {"map-mode-vor",      42},
    {"map-mode-pln",      43},
    {"wxr",               44},
    {"wpt",               45},
    {"vor",               46},
    {"ndb",               47},
    {"arpt",              48},
    {"range-up",          49},
    {"range-down",        50},
};

// The same scheme as the MCP's elements, with numbers of its own: 3 is "nav1-active" here and
// "at-arm-switch" there.
constexpr NamedNumber kCduElements[] = {
    // name               number
    {"legend",            1},
    {"nav1-label",        2},
    {"nav1-active",       3},
    {"nav1-standby",      4},
    {"nav2-label",        5},
    {"nav2-active",       6},
    {"nav2-standby",      7},
    {"adf-label",         8},
    {"adf-active",        9},
    {"adf-standby",       10},
    {"com-label",         11},
    {"com-active",        12},
    {"com-standby",       13},
    {"xpdr-label",        14},
    {"xpdr",              15},
    {"clock",             16},
    {"chrono",            17},
    {"sim-rate",          18},
};

// These numbers are not records of the list. They count only entries of kind AreaChild, and
// findAreaRecord() and areaName() convert them by walking the loaded gauge.
constexpr NamedNumber kCduAreas[] = {
    // name                          area
    {"nav1-left-key",                1},
    {"nav1-whole-down",              2},
    {"nav1-whole-up",                3},
    {"nav1-fraction-down",           4},
    {"nav1-fraction-up",             5},
    {"nav1-right-key",               6},
    {"nav1-standby-whole-down",      7},
    {"nav1-standby-whole-up",        8},
    {"nav1-standby-fraction-down",   9},
    {"nav1-standby-fraction-up",     10},
    {"nav2-left-key",                11},
    {"nav2-whole-down",              12},
    {"nav2-whole-up",                13},
    {"nav2-fraction-down",           14},
    {"nav2-fraction-up",             15},
    {"nav2-right-key",               16},
    {"nav2-standby-whole-down",      17},
    {"nav2-standby-whole-up",        18},
    {"nav2-standby-fraction-down",   19},
    {"nav2-standby-fraction-up",     20},
    {"adf-left-key",                 21},
    {"adf-hundreds-up",              22},
    {"adf-tens-up",                  23},
    {"adf-units-up",                 24},
    {"adf-right-key",                25},
    {"adf-standby-hundreds-up",      26},
    {"adf-standby-tens-up",          27},
    {"adf-standby-units-up",         28},
    {"com-left-key",                 29},
    {"com-whole-down",               30},
    {"com-whole-up",                 31},
    {"com-fraction-down",            32},
    {"com-fraction-up",              33},
    {"com-right-key",                34},
    {"com-standby-whole-down",       35},
    {"com-standby-whole-up",         36},
    {"com-standby-fraction-down",    37},
    {"com-standby-fraction-up",      38},
    {"xpdr-left-key",                39},
    {"xpdr-digit1-up",               40},
    {"xpdr-digit2-up",               41},
    {"xpdr-digit3-up",               42},
    {"xpdr-digit4-up",               43},
    {"clock-left-key",               44},
    {"clock-hours-down",             45},
    {"clock-hours-up",               46},
    {"clock-minutes-down",           47},
    {"clock-minutes-up",             48},
    {"clock-seconds-key",            49},
    {"chrono-right-key",             50},
    {"chrono-text",                  51},
    {"sim-rate-right-key",           52},
    {"sim-rate-down",                53},
    {"sim-rate-up",                  54},
    {"plus",                         55},
    {"minus",                        56},
    {"transfer",                     57},
    {"clear",                        58},
    {"next",                         59},
};

// The order matters: findGaugeNames() returns the second row by its index for "cdu". The last
// field says whether the area table counts click areas (true) or every record (false).
constexpr GaugeNames kGauges[] = {
    {"mcp", "Zeltra.MCP", "mcp", kMcpElements, kMcpAreas, false},
    {"fmc", "Zeltra.FMC", "cdu", kCduElements, kCduAreas, true},
};

// A plain decimal number, or -1.
int parseNumber(const std::string& text)
{
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // The -1 also tells the callers that the text may be a name. Text with anything after its
    // digits, such as "12a", counts as no number, and the upper limit keeps the result within an
    // int.
    if (text.empty() || *end != '\0' || value < 0 || value > 100000) {
        return -1;
    }
    return static_cast<int>(value);
}

// Names must match exactly, including case.
int lookUp(std::span<const NamedNumber> table, const std::string& name)
{
    for (const NamedNumber& entry : table) {
        if (name == entry.name) {
            return entry.number;
        }
    }
    return -1;
}

// The list carries no length, so its records are counted up to the AreaEndOfList entry, which must
// be present. A gauge without a list counts as 0, which keeps findAreaRecord() from reading
// through a null pointer.
int recordCount(const LoadedGauge& gauge)
{
    int count = 0;
    if (gauge.mouseAreas() != nullptr) {
        while (gauge.mouseAreas()[count].kind != AreaEndOfList) {
            ++count;
        }
    }
    return count;
}

}  // namespace

// The result points into the constant table, so it stays valid for the whole run and nobody has to
// free it.
const GaugeNames* findGaugeNames(const std::string& name)
{
    for (const GaugeNames& gauge : kGauges) {
        if (name == gauge.shortName || name == gauge.gaugeName) {
            return &gauge;
        }
    }
    // "cdu" is the row's resource folder, which the loop does not compare.
    if (name == "cdu") {
        return &kGauges[1];
    }
    return nullptr;
}

int findElement(const GaugeNames* names, const std::string& nameOrNumber)
{
    // The number is tried first, so plain digits work without a table. It is not compared with the
    // gauge's real element count, and 0 passes as the root.
    int number = parseNumber(nameOrNumber);
    if (number >= 0 || names == nullptr) {
        return number;
    }
    return lookUp(names->elements, nameOrNumber);
}

std::string elementName(const GaugeNames* names, size_t number)
{
    if (names != nullptr) {
        for (const NamedNumber& entry : names->elements) {
            if (entry.number == static_cast<int>(number)) {
                return entry.name;
            }
        }
    }
    // Reached without a table or for a number that the table lacks: with the MCP's names 3 gives
    // "at-arm-switch", 0 gives "root" and 40 gives "element 40".
    return number == 0 ? "root" : "element " + std::to_string(number);
}

int findAreaRecord(const GaugeNames* names, const LoadedGauge& gauge,
                   const std::string& nameOrNumber)
{
    int number = parseNumber(nameOrNumber);
    if (number < 0 && names != nullptr) {
        number = lookUp(names->areas, nameOrNumber);
    }
    // Both counts start at 1, so 0 is refused here, unlike in findElement().
    if (number <= 0) {
        return -1;
    }
    int records = recordCount(gauge);
    // Here the number is already a record, so only its upper bound is left to check.
    if (names == nullptr || !names->areasCountChildren) {
        return number <= records ? number : -1;
    }
    int children = 0;
    for (int index = 0; index < records; ++index) {
        // The count goes up only on a click area, because && skips the increment otherwise. If the
        // list starts with one parent followed by children, "nav1-whole-down" is number 2, found
        // at index 2 and returned as record 3.
        if (gauge.mouseAreas()[index].kind == AreaChild && ++children == number) {
            return index + 1;
        }
    }
    return -1;
}

// Goes the opposite way to findAreaRecord(). The record counts from 1 and must lie within the
// list, since the loop does not look for its end.
std::string areaName(const GaugeNames* names, const LoadedGauge& gauge, int record)
{
    int number = record;
    if (names != nullptr && names->areasCountChildren && gauge.mouseAreas() != nullptr) {
        number = 0;
        // Counts the click areas up to and including this record: with a parent first and children
        // after it, record 3 gives number 2 again.
        for (int index = 0; index < record; ++index) {
            if (gauge.mouseAreas()[index].kind == AreaChild) {
                ++number;
            }
        }
    }
    if (names != nullptr) {
        for (const NamedNumber& entry : names->areas) {
            if (entry.number == number) {
                return entry.name;
            }
        }
    }
    // The number shown is in the table's count, so findAreaRecord() with the same names takes it
    // back.
    return "area " + std::to_string(number);
}

}  // namespace host
