#include "host/serve/person_units.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace host::serve {

namespace {

// clang-format off
constexpr PersonVariable kPersonVariables[] = {
    // name                      label                     group        unit                  lowest  highest  decimals
    {"nav1-frequency",           "NAV1",                   "Radios",    Unit::NavMegahertz,   108,    117.95,  2},
    {"nav2-frequency",           "NAV2",                   "Radios",    Unit::NavMegahertz,   108,    117.95,  2},
    {"com-frequency",            "COM",                    "Radios",    Unit::ComMegahertz,   118,    136.95,  2},
    {"adf-frequency",            "ADF kHz",                "Radios",    Unit::AdfKilohertz,   200,    999,     0},
    {"adf-extended",             "ADF 500 Hz tuning",      "Radios",    Unit::Flag,           0,      1,       0},
    {"adf-extension",            "ADF extension word",     "Radios",    Unit::RawHex,         0,      0xFFFF,  0},
    {"transponder",              "Transponder",            "Radios",    Unit::Squawk,         0,      7777,    0},
    {"vor1-course",              "VOR1 course °",          "Radios",    Unit::Number,         0,      359,     0},
    {"selected-heading",         "Heading °",              "Selected",  Unit::Number,         0,      359,     0},
    {"selected-altitude",        "Altitude ft",            "Selected",  Unit::Number,         0,      50000,   0},
    {"selected-airspeed",        "Airspeed kt",            "Selected",  Unit::Number,         0,      999,     0},
    {"selected-mach",            "Mach",                   "Selected",  Unit::Number,         0,      0.99,    2},
    {"selected-vertical-speed",  "Vertical speed ft/min",  "Selected",  Unit::Number,         -9900,  9900,    0},
    {"autopilot",                "Autopilot engaged",      "Autopilot", Unit::Flag,           0,      1,       0},
    {"heading-hold",             "Heading hold",           "Autopilot", Unit::Flag,           0,      1,       0},
    {"altitude-hold",            "Altitude hold",          "Autopilot", Unit::Flag,           0,      1,       0},
    {"airspeed-hold",            "Airspeed hold",          "Autopilot", Unit::Flag,           0,      1,       0},
    {"mach-hold",                "Mach hold",              "Autopilot", Unit::Flag,           0,      1,       0},
    {"vertical-speed-hold",      "Vertical speed hold",    "Autopilot", Unit::Flag,           0,      1,       0},
    {"nav1-hold",                "NAV1 hold",              "Autopilot", Unit::Flag,           0,      1,       0},
    {"localizer-hold",           "Localizer hold",         "Autopilot", Unit::Flag,           0,      1,       0},
    {"approach-hold",            "Approach hold",          "Autopilot", Unit::Flag,           0,      1,       0},
    {"back-course-hold",         "Back course hold",       "Autopilot", Unit::Flag,           0,      1,       0},
    {"attitude-hold",            "Attitude hold",          "Autopilot", Unit::Flag,           0,      1,       0},
    {"wing-leveler",             "Wing leveler",           "Autopilot", Unit::Flag,           0,      1,       0},
    {"yaw-damper",               "Yaw damper",             "Autopilot", Unit::Flag,           0,      1,       0},
    {"autothrottle-armed",       "Autothrottle armed",     "Autopilot", Unit::Flag,           0,      1,       0},
    {"takeoff-power",            "Take-off power",         "Autopilot", Unit::Flag,           0,      1,       0},
    {"clock-hours",              "Clock hours",            "Time",      Unit::Number,         0,      23,      0},
    {"clock-minutes",            "Clock minutes",          "Time",      Unit::Number,         0,      59,      0},
    {"clock-seconds",            "Clock seconds",          "Time",      Unit::Number,         0,      59,      0},
    {"simulation-rate",          "Simulation rate",        "Time",      Unit::Rate,           0.25,   128,     2},
    {"instruments-available",    "Instruments available",  "Aircraft",  Unit::Flag,           0,      1,       0},
    {"display-units",            "Display units",          "Aircraft",  Unit::Number,         0,      2,       0},
};
// clang-format on

// Decimal digits of a packed-decimal word, as many as asked for.
std::string bcdDigits(uint32_t word, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, word);
    return text;
}

// A number that is all of the text; nothing otherwise.
std::optional<double> wholeNumber(const std::string& text)
{
    if (text.empty() || text.size() > 24) {
        return std::nullopt;
    }
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string hexWord(uint32_t word)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", word);
    return text;
}

// The bounds as a person types them.
std::string range(const PersonVariable& variable)
{
    if (variable.unit == Unit::RawHex) {
        return hexWord(static_cast<uint32_t>(variable.lowest)) + " to " +
               hexWord(static_cast<uint32_t>(variable.highest));
    }
    int decimals = variable.unit == Unit::NavMegahertz || variable.unit == Unit::ComMegahertz
                       ? 2
                       : variable.decimals;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f to %.*f", decimals, variable.lowest, decimals,
                  variable.highest);
    return text;
}

// A radio frequency in 0.05 MHz steps, as its RadioBcd word.
std::optional<std::string> megahertz(const PersonVariable& variable, const std::string& text,
                                     std::string& error)
{
    std::optional<double> value = wholeNumber(text);
    long hundredths = value ? std::lround(*value * 100) : 0;
    if (!value || std::fabs(*value * 100 - double(hundredths)) > 1e-6 || hundredths % 5 != 0 ||
        *value < variable.lowest - 1e-9 || *value > variable.highest + 1e-9) {
        error = std::string(variable.label) + " takes a frequency from " + range(variable) +
                " MHz in steps of 0.05, not \"" + text + "\"";
        return std::nullopt;
    }
    long withoutLeadingOne = hundredths - 10000;
    uint32_t word = 0;
    for (int shift = 0; shift < 16; shift += 4, withoutLeadingOne /= 10) {
        word |= static_cast<uint32_t>(withoutLeadingOne % 10) << shift;
    }
    return hexWord(word);
}

}  // namespace

std::span<const PersonVariable> personVariables()
{
    return kPersonVariables;
}

const PersonVariable* findPersonVariable(const std::string& name)
{
    for (const PersonVariable& variable : kPersonVariables) {
        if (name == variable.name) {
            return &variable;
        }
    }
    return nullptr;
}

std::string personText(const PersonVariable& variable, double value)
{
    // Only the packed-decimal and hexadecimal forms read the value as a word.
    uint32_t word = value >= 0 && value <= 4294967295.0 ? static_cast<uint32_t>(value) : 0;
    switch (variable.unit) {
    case Unit::NavMegahertz:
    case Unit::ComMegahertz: {
        std::string digits = bcdDigits(word & 0xFFFF, 4);
        return "1" + digits.substr(0, 2) + "." + digits.substr(2);
    }
    case Unit::AdfKilohertz:
        return bcdDigits(word & 0xFFF, 3);
    case Unit::Squawk:
        return bcdDigits(word & 0xFFFF, 4);
    case Unit::Flag:
        return value != 0 ? "on" : "off";
    case Unit::RawHex:
        return hexWord(word);
    case Unit::Rate:
    case Unit::Number: {
        char text[32];
        if (variable.unit == Unit::Rate) {
            std::snprintf(text, sizeof text, "%g", value);
        } else {
            std::snprintf(text, sizeof text, "%.*f", variable.decimals, value);
        }
        return text;
    }
    }
    return "";
}

std::optional<std::string> scenarioValue(const PersonVariable& variable, const std::string& text,
                                         std::string& error)
{
    switch (variable.unit) {
    case Unit::NavMegahertz:
    case Unit::ComMegahertz:
        return megahertz(variable, text, error);
    case Unit::AdfKilohertz:
    case Unit::Squawk: {
        bool squawk = variable.unit == Unit::Squawk;
        size_t length = squawk ? 4 : 3;
        bool digits = text.size() == length;
        for (char c : text) {
            digits = digits && c >= '0' && c <= (squawk ? '7' : '9');
        }
        if (!digits || (!squawk && std::stoi(text) < variable.lowest)) {
            error = squawk ? "the transponder takes four digits 0 to 7, not \"" + text + "\""
                           : std::string(variable.label) + " takes three digits from " +
                                 range(variable) + ", not \"" + text + "\"";
            return std::nullopt;
        }
        return "0x" + text;
    }
    case Unit::Flag:
        if (text == "on" || text == "1") {
            return "1";
        }
        if (text == "off" || text == "0") {
            return "0";
        }
        error = std::string(variable.label) + " is on or off, not \"" + text + "\"";
        return std::nullopt;
    case Unit::RawHex: {
        char* end = nullptr;
        unsigned long word = std::strtoul(text.c_str(), &end, 16);
        if (text.empty() || text.size() > 10 || *end != '\0' ||
            static_cast<double>(word) > variable.highest) {
            error = std::string(variable.label) + " takes a hexadecimal word up to " +
                    range(variable) + ", not \"" + text + "\"";
            return std::nullopt;
        }
        return hexWord(static_cast<uint32_t>(word));
    }
    case Unit::Rate:
    case Unit::Number: {
        std::optional<double> value = wholeNumber(text);
        bool ok = value && *value >= variable.lowest && *value <= variable.highest;
        if (ok && variable.unit == Unit::Rate) {
            int exponent = 0;
            ok = std::frexp(*value, &exponent) == 0.5;
        }
        if (!ok) {
            error = std::string(variable.label) + " takes " +
                    (variable.unit == Unit::Rate ? "a power of two from " : "a number from ") +
                    range(variable) + ", not \"" + text + "\"";
            return std::nullopt;
        }
        char number[32];
        std::snprintf(number, sizeof number, "%.17g", *value);
        return std::string(number);
    }
    }
    return std::nullopt;
}

}  // namespace host::serve
