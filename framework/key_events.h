// The host's key events the two gauges send, by what they do in the simulator.
// Every one carries the value 0 except the set events, which carry the
// frequency they set.
#pragma once

#include "framework/panel_services.h"

enum KeyEvent : KeyEventId {
    // Generic plus and minus: step whatever item the simulator has selected.
    KeySelectedDecrease = 0x1000C,
    KeySelectedIncrease = 0x1000D,

    KeyAutopilotOn = 0x1002C,

    // Radios; each whole or fraction step also selects that item.
    KeyComWholeDecrease = 0x10064,
    KeyComWholeIncrease = 0x10065,
    KeyComFractionDecrease = 0x10066,
    KeyComFractionIncrease = 0x10067,
    KeyNav1WholeDecrease = 0x10068,
    KeyNav1WholeIncrease = 0x10069,
    KeyNav1FractionDecrease = 0x1006A,
    KeyNav1FractionIncrease = 0x1006B,
    KeyNav2WholeDecrease = 0x1006C,
    KeyNav2WholeIncrease = 0x1006D,
    KeyNav2FractionDecrease = 0x1006E,
    KeyNav2FractionIncrease = 0x1006F,
    KeyAdfHundredsIncrease = 0x10070,
    KeyAdfTensIncrease = 0x10071,
    KeyAdfUnitsIncrease = 0x10072,
    KeyXpdrDigit1Increase = 0x10073,
    KeyXpdrDigit2Increase = 0x10074,
    KeyXpdrDigit3Increase = 0x10075,
    KeyXpdrDigit4Increase = 0x10076,
    KeyClockHoursDecrease = 0x10079,
    KeyClockHoursIncrease = 0x1007A,
    KeyClockMinutesDecrease = 0x1007B,
    KeyClockMinutesIncrease = 0x1007C,
    KeyClockSecondsZero = 0x1007D,
    KeyVor1CourseDecrease = 0x1007E,
    KeyVor1CourseIncrease = 0x1007F,
    KeyVor2CourseDecrease = 0x10080,
    KeyVor2CourseIncrease = 0x10081,
    KeyAdfHundredsDecrease = 0x10082,
    KeyAdfTensDecrease = 0x10083,
    KeyAdfUnitsDecrease = 0x10084,

    // Set a radio to the event's value, in the radio's own encoding.
    KeyComSet = 0x100AB,
    KeyNav1Set = 0x100AC,
    KeyNav2Set = 0x100AD,
    KeyAdfSet = 0x100B2,
    KeyAdfExtensionSet = 0x101FF,

    // Autopilot modes (toggles).
    KeyAttitudeHold = 0x100BA,
    KeyLocalizerHold = 0x100BB,
    KeyApproachHold = 0x100BC,
    KeyWingLeveler = 0x100BF,
    KeyBackCourseHold = 0x100C0,
    KeyNav1Hold = 0x100C1,

    KeySimRateIncrease = 0x100FD,
    KeySimRateDecrease = 0x100FE,
    KeyAutopilotOff = 0x100FF,
    KeyYawDamperToggle = 0x10101,
    KeyHeadingHold = 0x10106,
    KeyAltitudeHold = 0x10107,
    KeyAutothrottleArm = 0x10144,
    KeyTakeoffGoAround = 0x10145,
    KeyHeadingBugIncrease = 0x10157,
    KeyHeadingBugDecrease = 0x10158,
    KeyVerticalSpeedHold = 0x10162,
    KeyAirspeedHold = 0x10163,
    KeyAltitudeBugIncrease = 0x10164,
    KeyAltitudeBugDecrease = 0x10165,
    KeyVerticalSpeedIncrease = 0x10166,
    KeyVerticalSpeedDecrease = 0x10167,
    KeyAirspeedIncrease = 0x10168,
    KeyAirspeedDecrease = 0x10169,
    KeyMachHold = 0x1017B,
    KeyMachIncrease = 0x1017C,
    KeyMachDecrease = 0x1017D,
    KeyYawDamperOff = 0x10216,
    KeyVerticalSpeedHoldOff = 0x10244,
};
