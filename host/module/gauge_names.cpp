#include "host/module/gauge_names.h"

#include "cdu/cdu_names.h"
#include "mcp/mcp_names.h"

#include <cstdlib>

namespace host {

namespace {

constexpr GaugeNames kGauges[] = {
    {"mcp", "Zeltra.MCP", "mcp", kMcpElementNames, kMcpAreaNames},
    {"fmc", "Zeltra.FMC", "cdu", kCduElementNames, kCduAreaNames},
};

// A plain decimal number, or -1.
int parseNumber(const std::string& text)
{
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0 || value > 100000) {
        return -1;
    }
    return static_cast<int>(value);
}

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

const GaugeNames* findGaugeNames(const std::string& name)
{
    for (const GaugeNames& gauge : kGauges) {
        if (name == gauge.shortName || name == gauge.gaugeName) {
            return &gauge;
        }
    }
    return nullptr;
}

int findElement(const GaugeNames* names, const std::string& nameOrNumber)
{
    int number = parseNumber(nameOrNumber);
    if (number >= 0 || names == nullptr) {
        return number;
    }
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
    int number = parseNumber(nameOrNumber);
    if (number < 0 && names != nullptr) {
        number = static_cast<int>(numberOfName(names->areas, nameOrNumber));
    }
    return number > 0 && number <= recordCount(gauge) ? number : -1;
}

std::string areaName(const GaugeNames* names, const LoadedGauge& /*gauge*/, int record)
{
    const char* name = names != nullptr && record > 0
                           ? nameOfNumber(names->areas, static_cast<size_t>(record))
                           : nullptr;
    return name != nullptr ? name : "area " + std::to_string(record);
}

}  // namespace host
