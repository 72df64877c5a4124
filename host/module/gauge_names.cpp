/*
 * Turns the text a scenario writes for a gauge, an element or a mouse area into the numbers the
 * host works with, and turns numbers back into names. A fixed table holds one row per gauge;
 * findGaugeNames hands out a pointer to a row, and the other lookups take that pointer. The
 * element and area lookups also accept null for it, in which case plain numbers still work. They
 * try the text as a number first and look it up as a name after that.
 */
#include "host/module/gauge_names.h"

#include "cdu/cdu_names.h"
#include "mcp/mcp_names.h"

#include "host/common/number_words.h"

#include <cstdlib>
#include <filesystem>

namespace host {

namespace {

// clang-format off
constexpr GaugeNames kGauges[] = {
    // short  gauge         folder  elements          areas          block at load
    {"mcp",   "Zeltra.MCP", "mcp",  kMcpElementNames, kMcpAreaNames, &kMcpLoadBlock},
    {"fmc",   "Zeltra.FMC", "cdu",  kCduElementNames, kCduAreaNames, nullptr},
};
// clang-format on

// An element or record number as a scenario writes it, or -1 for a name.
int listNumber(const std::string& text)
{
    std::optional<int64_t> value = parseInteger(text);
    // The upper bound keeps the cast to int in range. "100001" and "-3" both give -1, so the
    // callers go on to treat them as names.
    return value && *value >= 0 && *value <= 100000 ? static_cast<int>(*value) : -1;
}

}  // namespace

const GaugeNames* findGaugeNames(const std::string& name)
{
    for (const GaugeNames& gauge : kGauges) {
        if (name == gauge.shortName || name == gauge.gaugeName) {
            return &gauge;
        }
    }
    return nullptr;
}

std::vector<std::string> gaugeShortNames()
{
    std::vector<std::string> names;
    for (const GaugeNames& gauge : kGauges) {
        names.push_back(gauge.shortName);
    }
    return names;
}

std::string gaugeModulePath(const GaugeNames& names, const std::string& moduleDir)
{
    std::string file = std::string(names.gaugeName) + kModuleSuffix;
    std::string direct = moduleDir + "/" + file;
    // With an error_code, exists() answers false instead of throwing, so a folder that cannot be
    // read leads to the second path. That one is returned without a look at the disk.
    std::error_code missing;
    return std::filesystem::exists(direct, missing)
               ? direct
               : moduleDir + "/" + names.resourceFolder + "/" + file;
}

int findElement(const GaugeNames* names, const std::string& nameOrNumber)
{
    int number = listNumber(nameOrNumber);
    // A number is not compared with the table, and 0 stands for the root. Without a table an
    // unknown name leaves here as -1.
    if (number >= 0 || names == nullptr) {
        return number;
    }
    // numberOfName says 0 for "not found", but 0 is a valid element here, so it becomes -1.
    size_t found = numberOfName(names->elements, nameOrNumber);
    return found == 0 ? -1 : static_cast<int>(found);
}

std::string elementName(const GaugeNames* names, size_t number)
{
    const char* name = names != nullptr ? nameOfNumber(names->elements, number) : nullptr;
    if (name != nullptr) {
        return name;
    }
    return number == 0 ? "root" : "element " + std::to_string(number);
}

int findAreaRecord(const GaugeNames* names, const LoadedGauge& gauge,
                   const std::string& nameOrNumber)
{
    int number = listNumber(nameOrNumber);
    if (number < 0 && names != nullptr) {
        number = static_cast<int>(numberOfName(names->areas, nameOrNumber));
    }
    // A failed name lookup (0) and an unread number (-1) both stop at the first test. The upper
    // limit is the list the gauge has registered, so with no list registered no record is found.
    return number > 0 && number <= static_cast<int>(gauge.mouseAreaRecords().size()) ? number : -1;
}

std::string areaName(const GaugeNames* names, const LoadedGauge& /*gauge*/, int record)
{
    const char* name = names != nullptr && record > 0
                           ? nameOfNumber(names->areas, static_cast<size_t>(record))
                           : nullptr;
    return name != nullptr ? name : "area " + std::to_string(record);
}

}  // namespace host
