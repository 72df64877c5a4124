// The seven gauge routines. Each forwards to its panel service, reading the
// services slot of ImportTable afresh at every call, then runs the gauge's hook
// where it has one. The framework keeps no state of its own.
#include "framework/linkage.h"
#include "framework/module_exports.h"

namespace {

PanelServices& services()
{
    return *ImportTable.services;
}

ElementHeader* root()
{
    return gaugeHeader.elementList[0];
}

// The mouse-area install is pointed at the background's size, which the host
// keeps 4 bytes into the image record it stored in the root at element install.
// Computed on the integer so that an image word the host left 0 gives 4.
void* backgroundSizeAddress()
{
    void* image = reinterpret_cast<StaticImageElement*>(root())->image;
    return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(image) + 4);
}

void runHook(void (*hook)())
{
    if (hook != nullptr) {
        hook();
    }
}

}  // namespace

void GAUGE_CALL gaugeQuery()
{
    services().elementListQuery(root());
}

void GAUGE_CALL gaugeInstall(uint32_t installArgument)
{
    services().elementListInstall(root(), installArgument);
    services().mouseAreaInstall(gaugeMouseAreas, &gaugeHeader, backgroundSizeAddress());
    services().mouseAreaRegister(gaugeMouseAreas, &gaugeHeader);
    runHook(gaugeHooks.install);
}

void GAUGE_CALL gaugeInitialize()
{
    services().elementListInitialize(root());
}

void GAUGE_CALL gaugeUpdate()
{
    services().elementListUpdate(root());
    runHook(gaugeHooks.update);
}

void GAUGE_CALL gaugeGenerate(uint32_t phase)
{
    services().elementListGenerate(root(), phase);
}

void GAUGE_CALL gaugeDraw()
{
    services().elementListDraw(root());
}

void GAUGE_CALL gaugeKill()
{
    services().mouseAreaUnregister(gaugeMouseAreas, &gaugeHeader);
    services().elementListKill(root());
    runHook(gaugeHooks.kill);
}

void sendKeyEvent(KeyEventId event, uint32_t value)
{
    services().triggerKeyEvent(event, value);
}
