// The mode control panel's values and areas as the benchmarks, the
// instruction counts and the heap test drive them: a quiet cruise, two sets
// of values that differ in every watched variable, and the mouse records of
// each kind.
#pragma once

#include "framework/variable_tokens.h"
#include "host/module/name_table.h"
#include "mcp/mcp_names.h"
#include "testing/lean_panel.h"

namespace mcp_values {

using lean::floatBits;

inline constexpr double kOn = 1.0;
inline constexpr double kOff = 0.0;

// A cruise: CMD and A/T engaged, heading and altitude held.
inline constexpr lean::TokenValue kCruise[] = {
    // clang-format off
    // token                        value
    {TokenAutopilotEngaged,         floatBits(kOn)},
    {TokenAutothrottleArmed,        floatBits(kOn)},
    {TokenSelectedHeading,          floatBits(270.0)},
    {TokenSelectedAltitude,         floatBits(35000.0)},
    {TokenDisplayUnits,             floatBits(0.0)},
    {TokenSelectedAirspeed,         floatBits(280.0)},
    {TokenSelectedMach,             floatBits(0.78)},
    {TokenSelectedVerticalSpeed,    floatBits(0.0)},
    {TokenVor1Course,               floatBits(123.0)},
    {TokenHeadingHold,              floatBits(kOn)},
    {TokenAltitudeHold,             floatBits(kOn)},
    {TokenAirspeedHold,             floatBits(kOn)},
    {TokenMachHold,                 floatBits(kOff)},
    {TokenVerticalSpeedHold,        floatBits(kOff)},
    {TokenApproachHold,             floatBits(kOff)},
    {TokenNav1Hold,                 floatBits(kOff)},
    {TokenBackCourseHold,           floatBits(kOff)},
    {TokenTakeoffPowerActive,       floatBits(kOff)},
    {TokenYawDamper,                floatBits(kOn)},
    {TokenWingLeveler,              floatBits(kOff)},
    {TokenAttitudeHold,             floatBits(kOff)},
    {TokenLocalizerHold,            floatBits(kOff)},
    // clang-format on
};

// Two sets that differ in every value, lamps included, taken in turns.
inline constexpr lean::TokenValue kTurnA[] = {
    // clang-format off
    // token                        value
    {TokenAutopilotEngaged,         floatBits(kOn)},
    {TokenAutothrottleArmed,        floatBits(kOff)},
    {TokenSelectedHeading,          floatBits(123.4)},
    {TokenSelectedAltitude,         floatBits(12500.5)},
    {TokenDisplayUnits,             floatBits(0.0)},
    {TokenSelectedAirspeed,         floatBits(250.9)},
    {TokenSelectedMach,             floatBits(0.74)},
    {TokenSelectedVerticalSpeed,    floatBits(-1500.0)},
    {TokenVor1Course,               floatBits(359.9)},
    {TokenHeadingHold,              floatBits(kOn)},
    {TokenAltitudeHold,             floatBits(kOff)},
    {TokenAirspeedHold,             floatBits(kOn)},
    {TokenMachHold,                 floatBits(kOff)},
    {TokenVerticalSpeedHold,        floatBits(kOn)},
    {TokenApproachHold,             floatBits(kOff)},
    {TokenNav1Hold,                 floatBits(kOn)},
    {TokenBackCourseHold,           floatBits(kOff)},
    {TokenTakeoffPowerActive,       floatBits(kOn)},
    {TokenYawDamper,                floatBits(kOff)},
    {TokenWingLeveler,              floatBits(kOn)},
    {TokenAttitudeHold,             floatBits(kOff)},
    {TokenLocalizerHold,            floatBits(kOn)},
    // clang-format on
};
inline constexpr lean::TokenValue kTurnB[] = {
    // clang-format off
    // token                        value
    {TokenAutopilotEngaged,         floatBits(kOff)},
    {TokenAutothrottleArmed,        floatBits(kOn)},
    {TokenSelectedHeading,          floatBits(5.5)},
    {TokenSelectedAltitude,         floatBits(2500.0)},
    {TokenDisplayUnits,             floatBits(1.0)},
    {TokenSelectedAirspeed,         floatBits(180.0)},
    {TokenSelectedMach,             floatBits(0.82)},
    {TokenSelectedVerticalSpeed,    floatBits(700.0)},
    {TokenVor1Course,               floatBits(45.0)},
    {TokenHeadingHold,              floatBits(kOff)},
    {TokenAltitudeHold,             floatBits(kOn)},
    {TokenAirspeedHold,             floatBits(kOff)},
    {TokenMachHold,                 floatBits(kOn)},
    {TokenVerticalSpeedHold,        floatBits(kOff)},
    {TokenApproachHold,             floatBits(kOn)},
    {TokenNav1Hold,                 floatBits(kOff)},
    {TokenBackCourseHold,           floatBits(kOn)},
    {TokenTakeoffPowerActive,       floatBits(kOff)},
    {TokenYawDamper,                floatBits(kOn)},
    {TokenWingLeveler,              floatBits(kOff)},
    {TokenAttitudeHold,             floatBits(kOn)},
    {TokenLocalizerHold,            floatBits(kOff)},
    // clang-format on
};

// Mouse records by name (mcp/mcp_names.h).
consteval size_t area(const char* name)
{
    return host::named(kMcpAreaNames, name);
}

}  // namespace mcp_values
