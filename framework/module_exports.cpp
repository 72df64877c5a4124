// The module's exported records and its do-nothing module routines.
// The layout checks come first: the exported variables below hide their types.
// clang-format off
#include "framework/layout_checks.h"
#include "framework/module_exports.h"
// clang-format on

namespace {
void GAUGE_CALL moduleInit() {}
void GAUGE_CALL moduleDeinit() {}
}  // namespace

extern "C" {
GAUGE_EXPORT struct Linkage Linkage = {
    kModuleId, moduleInit, moduleDeinit, {0, 0, 0}, {&gaugeHeader, nullptr},
};

GAUGE_EXPORT struct ImportTable ImportTable = {
    kPanelServicesImportId,
    nullptr,
    {0, 0},
};
}
