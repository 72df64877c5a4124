// The host's variables the two gauges watch, by token.
#pragma once

#include <stdint.h>

enum VariableToken : uint32_t {
    TokenNone = 0,
    TokenClockHours = 3,
    TokenClockMinutes = 4,
    TokenClockSeconds = 5,
    TokenAdfFrequency = 16,          // AdfBcd
    TokenAdfExtendedAvailable = 17,  // non-zero: ADF extended (500 Hz) tuning
    TokenAdfExtension = 18,          // thousands digit and tenths
    TokenComFrequency = 23,          // RadioBcd
    TokenNav1Frequency = 24,         // RadioBcd
    TokenNav2Frequency = 27,         // RadioBcd
    TokenTransponderCode = 38,       // four BCD digits
    TokenVor1Course = 45,
    TokenAutopilotEngaged = 103,
    TokenWingLeveler = 104,
    TokenNav1Hold = 105,
    TokenHeadingHold = 106,
    TokenSelectedHeading = 107,
    TokenAltitudeHold = 108,
    TokenSelectedAltitude = 109,
    TokenAttitudeHold = 110,
    TokenApproachHold = 111,
    TokenLocalizerHold = 112,
    TokenBackCourseHold = 113,
    TokenYawDamper = 114,
    TokenAirspeedHold = 115,
    TokenSelectedAirspeed = 116,
    TokenMachHold = 117,
    TokenSelectedMach = 118,
    TokenVerticalSpeedHold = 119,
    TokenSelectedVerticalSpeed = 120,
    TokenAutothrottleArmed = 123,
    TokenTakeoffPowerActive = 124,
    TokenInstrumentsAvailable = 272,
    TokenDisplayUnits = 335,
    TokenSimulationRate = 336,
};
