/*
 * Two constant tables turn the simulator's numbers into text and back: one pairs key events with
 * names, the other gives each watched variable its token, storage kind, label, unit and bounds.
 * The lookups are linear scans that return the first matching row, so a repeated event, token or
 * name would hide the later row. Events go out as a name or hex number and come back as a dashed
 * word or a number; variables are found by name or token. The bounds are computed from the radio
 * and autopilot constants, so they follow when those change. Nothing is modified at run time, so
 * calls may come in any order.
 */
#include "host/aircraft/simulator_names.h"

#include "framework/key_events.h"
#include "framework/variable_tokens.h"

#include "host/aircraft/radio_tuning.h"
#include "host/aircraft/simulated_aircraft.h"
#include "host/common/number_words.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace host {

namespace {

// The name column is also the source of the scenario words: keyEventWord derives each word from
// it, so rewording a name changes what scenarios must write. Two names that differ only in case or
// punctuation would give the same word, and only the first row would be found by it. Rows need no
// particular order, because every search walks the table from the top.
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

// The person's bounds of the radios, from the bands the aircraft tunes.
constexpr double kNavLowest = 100 + kNavLowestWhole;
// The whole-number constants leave out the leading hundred, so it is added back here to get
// megahertz as a person types them. Dividing by 100.0 rather than 100 forces floating-point
// division; 95 hundredths, for example, add 0.95 instead of 0.
constexpr double kNavHighest = 100 + kNavHighestWhole + kHighestHundredths / 100.0;
constexpr double kComLowest = 100 + kComLowestWhole;
// Built like the NAV limit: the top whole megahertz plus the highest hundredths, so the last
// channel of the top megahertz still lies within the bounds.
constexpr double kComHighest = 100 + kComHighestWhole + kHighestHundredths / 100.0;
// The constant counts hundreds of kilohertz, so the lowest frequency has zeros for its tens and
// units.
constexpr double kAdfLowest = kAdfLowestHundreds * 100;
// Adding 99 lets tens and units run to their end within the highest hundreds; without it the bound
// would stop at the first frequency of that block.
constexpr double kAdfHighest = kAdfHighestHundreds * 100 + 99;
// Multiplying one digit by 1111 repeats it in all four places, so a highest digit of 7 gives 7777.
// This limits the code as a whole number and says nothing about its single digits.
constexpr double kSquawkHighest = kTransponderHighestDigit * 1111;

// The selected values' bounds, from the ranges the autopilot steps them in.
constexpr double kAltitudeLowest = kSelectedAltitudeRange.lowest;
// Taking both ends from the range that the plus and minus events step within keeps typed values
// and stepped values under the same limits, here 0 to 50000.
constexpr double kAltitudeHighest = kSelectedAltitudeRange.highest;
// This lower bound is negative, -9900, since a descent is selected as a negative vertical speed.
constexpr double kVerticalSpeedLowest = kSelectedVerticalSpeedRange.lowest;
constexpr double kVerticalSpeedHighest = kSelectedVerticalSpeedRange.highest;
constexpr double kAirspeedLowest = kSelectedAirspeedRange.lowest;
constexpr double kAirspeedHighest = kSelectedAirspeedRange.highest;
constexpr double kMachLowest = kSelectedMachRange.lowest;
// The upper limit of 0.99 needs the two decimals that the Mach row of the variable table asks for;
// with none, the fractions in this range could not be told apart.
constexpr double kMachHighest = kSelectedMachRange.highest;

using enum PersonUnit;

// Every variable the two gauges watch, in the order the workbench shows them.
// clang-format off
constexpr VariableInfo kVariables[] = {
    // name                      token                        integer  label                    group        unit          lowest                 highest                    decimals
    {"nav1-frequency",           TokenNav1Frequency,          true,    "NAV1",                  "Radios",    NavMegahertz, kNavLowest,            kNavHighest,               2},
    {"nav2-frequency",           TokenNav2Frequency,          true,    "NAV2",                  "Radios",    NavMegahertz, kNavLowest,            kNavHighest,               2},
    {"com-frequency",            TokenComFrequency,           true,    "COM",                   "Radios",    ComMegahertz, kComLowest,            kComHighest,               2},
    {"adf-frequency",            TokenAdfFrequency,           true,    "ADF kHz",               "Radios",    AdfKilohertz, kAdfLowest,            kAdfHighest,               0},
    {"adf-extended",             TokenAdfExtendedAvailable,   false,   "ADF 500 Hz tuning",     "Radios",    Flag,         0,                     1,                         0},
    {"adf-extension",            TokenAdfExtension,           true,    "ADF extension word",    "Radios",    RawHex,       0,                     0xFFFF,                    0},
    {"transponder",              TokenTransponderCode,        true,    "Transponder",           "Radios",    Squawk,       0,                     kSquawkHighest,            0},
    {"vor1-course",              TokenVor1Course,             false,   "VOR1 course °",         "Radios",    Number,       0,                     359,                       0},
    {"selected-heading",         TokenSelectedHeading,        false,   "Heading °",             "Selected",  Number,       0,                     359,                       0},
    {"selected-altitude",        TokenSelectedAltitude,       false,   "Altitude ft",           "Selected",  Number,       kAltitudeLowest,       kAltitudeHighest,          0},
    {"selected-airspeed",        TokenSelectedAirspeed,       false,   "Airspeed kt",           "Selected",  Number,       kAirspeedLowest,       kAirspeedHighest,          0},
    {"selected-mach",            TokenSelectedMach,           false,   "Mach",                  "Selected",  Number,       kMachLowest,           kMachHighest,              2},
    {"selected-vertical-speed",  TokenSelectedVerticalSpeed,  false,   "Vertical speed ft/min", "Selected",  Number,       kVerticalSpeedLowest,  kVerticalSpeedHighest,     0},
    {"autopilot",                TokenAutopilotEngaged,       false,   "Autopilot engaged",     "Autopilot", Flag,         0,                     1,                         0},
    {"heading-hold",             TokenHeadingHold,            false,   "Heading hold",          "Autopilot", Flag,         0,                     1,                         0},
    {"altitude-hold",            TokenAltitudeHold,           false,   "Altitude hold",         "Autopilot", Flag,         0,                     1,                         0},
    {"airspeed-hold",            TokenAirspeedHold,           false,   "Airspeed hold",         "Autopilot", Flag,         0,                     1,                         0},
    {"mach-hold",                TokenMachHold,               false,   "Mach hold",             "Autopilot", Flag,         0,                     1,                         0},
    {"vertical-speed-hold",      TokenVerticalSpeedHold,      false,   "Vertical speed hold",   "Autopilot", Flag,         0,                     1,                         0},
    {"nav1-hold",                TokenNav1Hold,               false,   "NAV1 hold",             "Autopilot", Flag,         0,                     1,                         0},
    {"localizer-hold",           TokenLocalizerHold,          false,   "Localizer hold",        "Autopilot", Flag,         0,                     1,                         0},
    {"approach-hold",            TokenApproachHold,           false,   "Approach hold",         "Autopilot", Flag,         0,                     1,                         0},
    {"back-course-hold",         TokenBackCourseHold,         false,   "Back course hold",      "Autopilot", Flag,         0,                     1,                         0},
    {"attitude-hold",            TokenAttitudeHold,           false,   "Attitude hold",         "Autopilot", Flag,         0,                     1,                         0},
    {"wing-leveler",             TokenWingLeveler,            false,   "Wing leveler",          "Autopilot", Flag,         0,                     1,                         0},
    {"yaw-damper",               TokenYawDamper,              false,   "Yaw damper",            "Autopilot", Flag,         0,                     1,                         0},
    {"autothrottle-armed",       TokenAutothrottleArmed,      false,   "Autothrottle armed",    "Autopilot", Flag,         0,                     1,                         0},
    {"takeoff-power",            TokenTakeoffPowerActive,     false,   "Take-off power",        "Autopilot", Flag,         0,                     1,                         0},
    {"clock-hours",              TokenClockHours,             false,   "Clock hours",           "Time",      Number,       0,                     23,                        0},
    {"clock-minutes",            TokenClockMinutes,           false,   "Clock minutes",         "Time",      Number,       0,                     59,                        0},
    {"clock-seconds",            TokenClockSeconds,           false,   "Clock seconds",         "Time",      Number,       0,                     59,                        0},
    {"simulation-rate",          TokenSimulationRate,         false,   "Simulation rate",       "Time",      Rate,         kSlowestSimulationRate,kFastestSimulationRate,    2},
    {"instruments-available",    TokenInstrumentsAvailable,   false,   "Instruments available", "Aircraft",  Flag,         0,                     1,                         0},
    {"display-units",            TokenDisplayUnits,           false,   "Display units",         "Aircraft",  Number,       0,                     2,                         0},
};
// clang-format on

}  // namespace

// Gives the table's name for a known event, otherwise its number in hexadecimal, so the result is
// never empty. The hexadecimal form starts with 0x, which findKeyEvent also takes, so a printed
// unknown event can be copied into a scenario.
std::string keyEventName(KeyEventId event)
{
    for (const KeyEventInfo& entry : kEventNames) {
        if (entry.event == event) {
            return entry.name;
        }
    }
    // A 32-bit number needs at most 11 bytes: the 0x, eight digits and the terminating zero.
    char number[16];
    std::snprintf(number, sizeof number, "0x%X", event);
    return number;
}

// Decides first whether the text is a token number or a name, then searches the table accordingly.
// A number that no row has still yields a usable entry, while an unknown name yields nothing. The
// entry is returned as a copy, but its text pointers refer to string literals and stay valid.
std::optional<VariableInfo> findVariable(const std::string& nameOrToken)
{
    char* end = nullptr;
    // Base 10 means that hexadecimal is not accepted here, unlike in findKeyEvent: parsing 0x24
    // stops at the x, so the text is then treated as a name.
    unsigned long number = std::strtoul(nameOrToken.c_str(), &end, 10);
    // The whole text must have been consumed: 24 leaves end at the terminator, while
    // nav1-frequency leaves it at the n. The test for empty text is needed because there end also
    // points at the terminator, and the text would otherwise count as the number 0.
    bool isNumber = !nameOrToken.empty() && *end == '\0';
    for (const VariableInfo& variable : kVariables) {
        // The number is compared at its full width, before any narrowing, so a value too large for
        // a token cannot match a row by its low bits.
        if (isNumber ? variable.token == number : nameOrToken == variable.name) {
            return variable;
        }
    }
    // Tokens are 32 bits wide. Where unsigned long is wider, 4294967296 would be cut to token 0 by
    // the cast below, so it is refused here. Zero is accepted only if a row has it.
    if (isNumber && number != 0 && number <= 0xFFFFFFFFul) {
        // The values follow the field order of VariableInfo, so a field inserted there must be
        // inserted here too. The empty name marks a variable outside the table, and false for
        // integer makes it a 64-bit float. Its bounds are both 0 and state no real range.
        return VariableInfo{
            "", static_cast<uint32_t>(number), false, "", "", PersonUnit::RawHex, 0, 0, 0};
    }
    return std::nullopt;
}

// The span views the constant table itself, so it stays valid for the whole run and nothing is
// copied.
std::span<const KeyEventInfo> knownKeyEvents()
{
    return kEventNames;
}

// Lowercases letters and digits and turns each run of other characters into a single dash. For
// example, "take-off/go-around" becomes "take-off-go-around", and "XPDR digit 1 increase" becomes
// "xpdr-digit-1-increase".
std::string keyEventWord(const KeyEventInfo& info)
{
    std::string word;
    for (const char* c = info.name; *c != '\0'; ++c) {
        // Digits count as letters here, which keeps NAV1 and NAV2 apart. The cast to unsigned char
        // is required because isalnum is undefined for negative values other than EOF, and plain
        // char may be signed.
        bool letter = std::isalnum(static_cast<unsigned char>(*c)) != 0;
        if (letter) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        } else if (!word.empty() && word.back() != '-') {
            word += '-';
        }
    }
    return word;
}

// Tries the text as a number first, then as a word. A number is returned without a look at the
// table, so a scenario can send an event the aircraft does not know and see how it is noted.
std::optional<KeyEventId> findKeyEvent(const std::string& wordOrNumber)
{
    // A negative number falls through to the word search, where it finds nothing because every
    // word in the table starts with a letter.
    if (std::optional<int64_t> number = parseInteger(wordOrNumber); number && *number >= 0) {
        return static_cast<KeyEventId>(*number);
    }
    // Only the case is evened out, not the punctuation: "NAV1-Whole-Increase" matches, but the
    // same name written with spaces does not.
    std::string lower;
    for (char c : wordOrNumber) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const KeyEventInfo& entry : kEventNames) {
        // The word is rebuilt from the name for every row, so the table needs no second spelling
        // that could drift from the first.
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

// Unlike findVariable, this takes no token numbers: "24" gives null. The result points into the
// constant table, so it stays valid for the whole run and the caller must not free it.
const VariableInfo* findNamedVariable(const std::string& name)
{
    for (const VariableInfo& variable : kVariables) {
        if (name == variable.name) {
            // The loop variable has to be a reference for this: with a copy, the address would be
            // that of a local object that is gone after the return.
            return &variable;
        }
    }
    return nullptr;
}

}  // namespace host
