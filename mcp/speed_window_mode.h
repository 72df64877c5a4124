// Whether the IAS / MACH window shows airspeed or Mach, and so which events
// the speed knob sends. Set only by the crew's clicks on SPD, MCH and the
// changeover button: the simulator's own speed mode is never read back.
#pragma once

#include <stdint.h>

enum SpeedWindowModeValue : uint32_t {
    SpeedIas = 0,
    SpeedMach = 1,  // any non-zero value is read as Mach
};

extern uint32_t SpeedWindowMode;

inline bool speedWindowShowsMach()
{
    return SpeedWindowMode != SpeedIas;
}
