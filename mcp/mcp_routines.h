// Everything the mode control panel's records name: the callbacks that turn
// the host's variables into window texts and lamp states, the mouse handlers
// behind the speed, engage and EFIS controls, the link hooks, and the window
// elements whose text buffers the window callbacks write.
#pragma once

#include "framework/linkage.h"

// ---- Window elements (mcp_records.cpp), written by windows.cpp -----------------------
extern StringElement headingWindow;
extern StringElement altitudeWindow;
extern StringElement speedWindow;
extern StringElement verticalSpeedWindow;
extern StringElement courseWindow;

// ---- Window texts (windows.cpp) --------------------------------------------------------
double GAUGE_CALL headingWindowText(double selectedHeading);
double GAUGE_CALL altitudeWindowText(double selectedAltitude);
double GAUGE_CALL speedWindowText(double selectedAirspeed);
double GAUGE_CALL verticalSpeedWindowText(double selectedVerticalSpeed);
double GAUGE_CALL courseWindowText(double selectedCourse);

// ---- Mode lamps (lamps.cpp) --------------------------------------------------------------
// A lamp's icon states, the map items' lamps and the A/T ARM lever's too.
enum LampState : uint32_t {
    LampActive = 0,  // lit bar; the A/T ARM lever up at ARM
    LampOff = 1,     // dark; the lever down at OFF
    LampArmed = 2,   // amber bar; never on a two-state icon
};

double GAUGE_CALL plainLampState(SourceVariable* mode);
double GAUGE_CALL hdgHoldLampState(SourceVariable* mode);
double GAUGE_CALL altHoldLampState(SourceVariable* mode);
double GAUGE_CALL lvlLampState(SourceVariable* mode);
double GAUGE_CALL attLampState(SourceVariable* mode);
double GAUGE_CALL lateralLampState(SourceVariable* mode);
double GAUGE_CALL approachLampState(SourceVariable* mode);

// ---- Speed and engage controls (speed_controls.cpp) ----------------------------------------
uint32_t GAUGE_CALL onSpeedIncrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onSpeedDecrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onSpeedChangeover(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onSpdButton(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onMchButton(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onCmdButton(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onDisengage(const void* point, uint32_t mouseFlags);

// ---- EFIS controls and their icons (efis_settings.cpp) -------------------------------------
enum MapItem : uint32_t {
    ItemWxr = 0x01,
    ItemWpt = 0x02,
    ItemVor = 0x04,
    ItemNdb = 0x08,
    ItemArpt = 0x10,
};

double GAUGE_CALL mapModeKnobState(SourceVariable* unused);
// One lamp per map item; Item is the item's bit (instantiated for the five).
template <uint32_t Item>
double GAUGE_CALL mapItemLampState(SourceVariable* unused);
double GAUGE_CALL rangeKnobState(SourceVariable* unused);

uint32_t GAUGE_CALL onMapModeVor(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onMapModeMap(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onMapModePln(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onToggleWxr(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onToggleWpt(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onToggleVor(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onToggleNdb(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onToggleArpt(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onRangeIncrease(const void* point, uint32_t mouseFlags);
uint32_t GAUGE_CALL onRangeDecrease(const void* point, uint32_t mouseFlags);

// ---- The link to the navigation display (nd_link.cpp): the gauge hooks ----------------------
void ndLinkOpen();
void ndLinkPull();
void ndLinkClose();
