// The speed knob and the three buttons that choose what the IAS / MACH window
// shows, and the CMD and DISENGAGE controls of the A / P ENGAGE group.
#include "framework/key_events.h"
#include "mcp/mcp_routines.h"
#include "mcp/speed_window_mode.h"

constinit uint32_t SpeedWindowMode = SpeedIas;

uint32_t GAUGE_CALL onSpeedIncrease(const void*, uint32_t)
{
    sendKeyEvent(speedWindowShowsMach() ? KeyMachIncrease : KeyAirspeedIncrease);
    return 0;
}

uint32_t GAUGE_CALL onSpeedDecrease(const void*, uint32_t)
{
    sendKeyEvent(speedWindowShowsMach() ? KeyMachDecrease : KeyAirspeedDecrease);
    return 0;
}

// The mode is set before the event goes out, so the window already follows
// the button when the simulator acts on it.
uint32_t GAUGE_CALL onSpdButton(const void*, uint32_t)
{
    SpeedWindowMode = SpeedIas;
    sendKeyEvent(KeyAirspeedHold);
    return 0;
}

uint32_t GAUGE_CALL onMchButton(const void*, uint32_t)
{
    SpeedWindowMode = SpeedMach;
    sendKeyEvent(KeyMachHold);
    return 0;
}

// Flips the window between airspeed and Mach without touching the simulator.
uint32_t GAUGE_CALL onSpeedChangeover(const void*, uint32_t)
{
    SpeedWindowMode = SpeedWindowMode == SpeedIas ? SpeedMach : SpeedIas;
    return 0;
}

uint32_t GAUGE_CALL onCmdButton(const void*, uint32_t)
{
    sendKeyEvent(KeyAutopilotOn);
    return 0;
}

// Vertical speed hold off, autopilot off, yaw damper off: always all three,
// always in this order, whatever the lamps show.
uint32_t GAUGE_CALL onDisengage(const void*, uint32_t)
{
    sendKeyEvent(KeyVerticalSpeedHoldOff);
    sendKeyEvent(KeyAutopilotOff);
    sendKeyEvent(KeyYawDamperOff);
    return 0;
}
