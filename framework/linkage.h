// The module records: Linkage, through which the host finds the gauge;
// ImportTable, in which the host leaves its panel services; and the gauge
// header with the seven lifecycle routines.
#pragma once

#include "framework/panel_services.h"

using ModuleRoutine = void(GAUGE_CALL*)();
using GaugeRoutine = void(GAUGE_CALL*)();
using GaugeRoutineWithArgument = void(GAUGE_CALL*)(uint32_t argument);

#pragma pack(push, 4)

struct GaugeHeader {
    uint32_t version;
    const char* name;
    ElementHeader** elementList;  // root element, then null
    GaugeRoutine query;
    GaugeRoutineWithArgument install;
    GaugeRoutine initialize;
    GaugeRoutine update;
    GaugeRoutineWithArgument generate;
    GaugeRoutine draw;
    GaugeRoutine kill;
    uint32_t reserved28;
    uint32_t defaultSize;     // default width on the panel
    uint32_t reserved30[10];  // the host's
};

struct Linkage {
    uint32_t moduleId;
    ModuleRoutine moduleInit;
    ModuleRoutine moduleDeinit;
    uint32_t reserved0C[3];
    GaugeHeader* gauges[2];  // the one gauge, then null
};

struct ImportTable {
    uint32_t importId;
    PanelServices* services;  // filled by the host before any gauge routine
    uint32_t endEntry[2];
};

#pragma pack(pop)

constexpr uint32_t kModuleId = 0x13;
constexpr uint32_t kPanelServicesImportId = 0x0F;
constexpr uint32_t kGaugeHeaderVersion = 610;
constexpr uint32_t kGaugeDefaultSize = 140;

// The optional steps a gauge adds to install, update and kill.
struct GaugeHooks {
    void (*install)();  // after the mouse areas are registered
    void (*update)();   // after the element-list update
    void (*kill)();     // after the element-list kill
};

// The seven gauge routines, written once for any gauge (gauge_lifecycle.cpp).
void GAUGE_CALL gaugeQuery();
void GAUGE_CALL gaugeInstall(uint32_t installArgument);
void GAUGE_CALL gaugeInitialize();
void GAUGE_CALL gaugeUpdate();
void GAUGE_CALL gaugeGenerate(uint32_t phase);
void GAUGE_CALL gaugeDraw();
void GAUGE_CALL gaugeKill();

// What each gauge module provides to the framework: its one gauge.
extern GaugeHeader gaugeHeader;
extern MouseArea gaugeMouseAreas[];
extern const GaugeHooks gaugeHooks;

// A header row: everything but the name and element list is common to both gauges.
constexpr GaugeHeader makeGaugeHeader(const char* name, ElementHeader** elementList)
{
    // clang-format off
    return GaugeHeader{kGaugeHeaderVersion, name, elementList, gaugeQuery, gaugeInstall,
                       gaugeInitialize, gaugeUpdate, gaugeGenerate, gaugeDraw, gaugeKill,
                       0, kGaugeDefaultSize, {}};
    // clang-format on
}
