#include "host/aircraft/simulator_names.h"

#include "framework/key_events.h"
#include "framework/variable_tokens.h"

#include "host/common/number_words.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace host {

namespace {

constexpr KeyEventInfo kEventNames[] = {
    // event                       name
    // clang-format off
    {KeySelectedDecrease,          "selected item decrease"},
    {KeySelectedIncrease,          "selected item increase"},
    {KeyAutopilotOn,               "autopilot on"},
    {KeyComWholeDecrease,          "COM whole decrease"},
    {KeyComWholeIncrease,          "COM whole increase"},
    {KeyComFractionDecrease,       "COM fraction decrease"},
    {KeyComFractionIncrease,       "COM fraction increase"},
    {KeyNav1WholeDecrease,         "NAV1 whole decrease"},
    {KeyNav1WholeIncrease,         "NAV1 whole increase"},
    {KeyNav1FractionDecrease,      "NAV1 fraction decrease"},
    {KeyNav1FractionIncrease,      "NAV1 fraction increase"},
    {KeyNav2WholeDecrease,         "NAV2 whole decrease"},
    {KeyNav2WholeIncrease,         "NAV2 whole increase"},
    {KeyNav2FractionDecrease,      "NAV2 fraction decrease"},
    {KeyNav2FractionIncrease,      "NAV2 fraction increase"},
    {KeyAdfHundredsIncrease,       "ADF hundreds increase"},
    {KeyAdfTensIncrease,           "ADF tens increase"},
    {KeyAdfUnitsIncrease,          "ADF units increase"},
    {KeyXpdrDigit1Increase,        "XPDR digit 1 increase"},
    {KeyXpdrDigit2Increase,        "XPDR digit 2 increase"},
    {KeyXpdrDigit3Increase,        "XPDR digit 3 increase"},
    {KeyXpdrDigit4Increase,        "XPDR digit 4 increase"},
    {KeyClockHoursDecrease,        "clock hours decrease"},
    {KeyClockHoursIncrease,        "clock hours increase"},
    {KeyClockMinutesDecrease,      "clock minutes decrease"},
    {KeyClockMinutesIncrease,      "clock minutes increase"},
    {KeyClockSecondsZero,          "clock seconds zero"},
    {KeyVor1CourseDecrease,        "VOR1 course decrease"},
    {KeyVor1CourseIncrease,        "VOR1 course increase"},
    {KeyVor2CourseDecrease,        "VOR2 course decrease"},
    {KeyVor2CourseIncrease,        "VOR2 course increase"},
    {KeyAdfHundredsDecrease,       "ADF hundreds decrease"},
    {KeyAdfTensDecrease,           "ADF tens decrease"},
    {KeyAdfUnitsDecrease,          "ADF units decrease"},
    {KeyComSet,                    "COM set"},
    {KeyNav1Set,                   "NAV1 set"},
    {KeyNav2Set,                   "NAV2 set"},
    {KeyAdfSet,                    "ADF set"},
    {KeyAdfExtensionSet,           "ADF extension set"},
    {KeyAttitudeHold,              "attitude hold"},
    {KeyLocalizerHold,             "localizer hold"},
    {KeyApproachHold,              "approach hold"},
    {KeyWingLeveler,               "wing leveler"},
    {KeyBackCourseHold,            "back course hold"},
    {KeyNav1Hold,                  "NAV1 hold"},
    {KeySimRateIncrease,           "simulation rate increase"},
    {KeySimRateDecrease,           "simulation rate decrease"},
    {KeyAutopilotOff,              "autopilot off"},
    {KeyYawDamperToggle,           "yaw damper"},
    {KeyHeadingHold,               "heading hold"},
    {KeyAltitudeHold,              "altitude hold"},
    {KeyAutothrottleArm,           "autothrottle arm"},
    {KeyTakeoffGoAround,           "take-off/go-around"},
    {KeyHeadingBugIncrease,        "selected heading increase"},
    {KeyHeadingBugDecrease,        "selected heading decrease"},
    {KeyVerticalSpeedHold,         "vertical speed hold"},
    {KeyAirspeedHold,              "airspeed hold"},
    {KeyAltitudeBugIncrease,       "selected altitude increase"},
    {KeyAltitudeBugDecrease,       "selected altitude decrease"},
    {KeyVerticalSpeedIncrease,     "selected vertical speed increase"},
    {KeyVerticalSpeedDecrease,     "selected vertical speed decrease"},
    {KeyAirspeedIncrease,          "selected airspeed increase"},
    {KeyAirspeedDecrease,          "selected airspeed decrease"},
    {KeyMachHold,                  "Mach hold"},
    {KeyMachIncrease,              "selected Mach increase"},
    {KeyMachDecrease,              "selected Mach decrease"},
    {KeyYawDamperOff,              "yaw damper off"},
    {KeyVerticalSpeedHoldOff,      "vertical speed hold off"},
    // clang-format on
};

constexpr VariableInfo kVariables[] = {
    // name                        token                        integer
    // clang-format off
    {"clock-hours",                TokenClockHours,             false},
    {"clock-minutes",              TokenClockMinutes,           false},
    {"clock-seconds",              TokenClockSeconds,           false},
    {"adf-frequency",              TokenAdfFrequency,           true},
    {"adf-extended",               TokenAdfExtendedAvailable,   false},
    {"adf-extension",              TokenAdfExtension,           true},
    {"com-frequency",              TokenComFrequency,           true},
    {"nav1-frequency",             TokenNav1Frequency,          true},
    {"nav2-frequency",             TokenNav2Frequency,          true},
    {"transponder",                TokenTransponderCode,        true},
    {"vor1-course",                TokenVor1Course,             false},
    {"autopilot",                  TokenAutopilotEngaged,       false},
    {"wing-leveler",               TokenWingLeveler,            false},
    {"nav1-hold",                  TokenNav1Hold,               false},
    {"heading-hold",               TokenHeadingHold,            false},
    {"selected-heading",           TokenSelectedHeading,        false},
    {"altitude-hold",              TokenAltitudeHold,           false},
    {"selected-altitude",          TokenSelectedAltitude,       false},
    {"attitude-hold",              TokenAttitudeHold,           false},
    {"approach-hold",              TokenApproachHold,           false},
    {"localizer-hold",             TokenLocalizerHold,          false},
    {"back-course-hold",           TokenBackCourseHold,         false},
    {"yaw-damper",                 TokenYawDamper,              false},
    {"airspeed-hold",              TokenAirspeedHold,           false},
    {"selected-airspeed",          TokenSelectedAirspeed,       false},
    {"mach-hold",                  TokenMachHold,               false},
    {"selected-mach",              TokenSelectedMach,           false},
    {"vertical-speed-hold",        TokenVerticalSpeedHold,      false},
    {"selected-vertical-speed",    TokenSelectedVerticalSpeed,  false},
    {"autothrottle-armed",         TokenAutothrottleArmed,      false},
    {"takeoff-power",              TokenTakeoffPowerActive,     false},
    {"instruments-available",      TokenInstrumentsAvailable,   false},
    {"display-units",              TokenDisplayUnits,           false},
    {"simulation-rate",            TokenSimulationRate,         false},
    // clang-format on
};

}  // namespace

std::string keyEventName(KeyEventId event)
{
    for (const KeyEventInfo& entry : kEventNames) {
        if (entry.event == event) {
            return entry.name;
        }
    }
    char number[16];
    std::snprintf(number, sizeof number, "0x%X", event);
    return number;
}

std::optional<VariableInfo> findVariable(const std::string& nameOrToken)
{
    char* end = nullptr;
    unsigned long number = std::strtoul(nameOrToken.c_str(), &end, 10);
    bool isNumber = !nameOrToken.empty() && *end == '\0';
    for (const VariableInfo& variable : kVariables) {
        if (isNumber ? variable.token == number : nameOrToken == variable.name) {
            return variable;
        }
    }
    if (isNumber && number != 0 && number <= 0xFFFFFFFFul) {
        return VariableInfo{"", static_cast<uint32_t>(number), false};
    }
    return std::nullopt;
}

std::span<const KeyEventInfo> knownKeyEvents()
{
    return kEventNames;
}

std::string keyEventWord(const KeyEventInfo& info)
{
    std::string word;
    for (const char* c = info.name; *c != '\0'; ++c) {
        bool letter = std::isalnum(static_cast<unsigned char>(*c)) != 0;
        if (letter) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        } else if (!word.empty() && word.back() != '-') {
            word += '-';
        }
    }
    return word;
}

std::optional<KeyEventId> findKeyEvent(const std::string& wordOrNumber)
{
    if (std::optional<int64_t> number = parseInteger(wordOrNumber); number && *number >= 0) {
        return static_cast<KeyEventId>(*number);
    }
    std::string lower;
    for (char c : wordOrNumber) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const KeyEventInfo& entry : kEventNames) {
        if (keyEventWord(entry) == lower) {
            return entry.event;
        }
    }
    return std::nullopt;
}

std::span<const VariableInfo> namedVariables()
{
    return kVariables;
}

}  // namespace host
