// The mode lamps. Each lamp first asks its own variable; the lateral modes
// (NAV, BC, LOC) show armed rather than active while HDG HOLD, ATT or LVL
// holds the aircraft, and APP while ALT HOLD does. Those four lamps leave
// what they found in LampInterlocks for the lamps evaluated after them.
#include "framework/element_output.h"
#include "framework/source_value.h"
#include "mcp/mcp_routines.h"

namespace {

// ORDER: each flag is written when its lamp is evaluated and read as it
// stands by the lamps evaluated later. The host walks the children in table
// order (mcp_records.cpp): HDG HOLD and ALT HOLD come before APP, NAV and BC;
// LVL and ATT after NAV and BC, before LOC. So LOC follows a change of LVL or
// ATT in the same pass, NAV and BC one pass later.
struct LampInterlockFlags {
    uint32_t hdgHold;
    uint32_t altHold;
    uint32_t lvl;
    uint32_t att;
};

constinit LampInterlockFlags LampInterlocks = {0, 0, 0, 0};

// Lit while the variable is on, dark while it is off; notes which in flag.
double lampNoting(const SourceVariable* mode, uint32_t& flag)
{
    bool on = sourceIsSet(*mode);
    flag = on ? 1 : 0;
    return iconState(on ? LampActive : LampOff);
}

}  // namespace

double GAUGE_CALL plainLampState(SourceVariable* mode)
{
    return iconState(sourceIsSet(*mode) ? LampActive : LampOff);
}

double GAUGE_CALL hdgHoldLampState(SourceVariable* mode)
{
    return lampNoting(mode, LampInterlocks.hdgHold);
}

double GAUGE_CALL altHoldLampState(SourceVariable* mode)
{
    return lampNoting(mode, LampInterlocks.altHold);
}

double GAUGE_CALL lvlLampState(SourceVariable* mode)
{
    return lampNoting(mode, LampInterlocks.lvl);
}

double GAUGE_CALL attLampState(SourceVariable* mode)
{
    return lampNoting(mode, LampInterlocks.att);
}

double GAUGE_CALL lateralLampState(SourceVariable* mode)
{
    if (!sourceIsSet(*mode)) {
        return iconState(LampOff);
    }
    bool held = LampInterlocks.hdgHold != 0 || LampInterlocks.att != 0 || LampInterlocks.lvl != 0;
    return iconState(held ? LampArmed : LampActive);
}

double GAUGE_CALL approachLampState(SourceVariable* mode)
{
    if (!sourceIsSet(*mode)) {
        return iconState(LampOff);
    }
    return iconState(LampInterlocks.altHold != 0 ? LampArmed : LampActive);
}
