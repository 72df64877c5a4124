// The radio control display unit gauge's records. (Element and mouse tables follow.)
#include "framework/record_builders.h"

namespace {

constexpr int32_t kBackgroundBitmap = 0x1000;

ElementHeader* children[] = {nullptr};

constinit StaticImageElement background =
    staticImage(kBackgroundBitmap, {0, 0}, ImageTransparent, nullptr, children);

ElementHeader* elementList[] = {&background.header, nullptr};

}  // namespace

constinit GaugeHeader gaugeHeader = makeGaugeHeader("Zeltra.FMC", elementList);

constinit MouseArea gaugeMouseAreas[] = {
    areaParent(0, 0, 0, 0, kNoTooltip),
    areaEndOfParent(),
    areaEndOfList(),
};

constinit const GaugeHooks gaugeHooks = {nullptr, nullptr, nullptr};
