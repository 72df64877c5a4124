// The EFIS controls: map mode selector, map-item buttons and range selector.
// They change the settings and their texts and push the changed field to the
// navigation display; they send nothing to the simulator.
#include "mcp/efis_settings.h"
#include "framework/element_output.h"
#include "framework/text_parsing.h"
#include "mcp/mcp_routines.h"

constinit EfisSettingValues EfisSettings = {
    MapModeVor,
    ItemWpt | ItemVor | ItemNdb | ItemArpt,  // 0x1E: all but weather
    320,
};

constinit char MapModeText[16] = "MapMode=0";
constinit char ItemText[16] = "Item=0x1E";
constinit char RangeText[12] = "Range=320";

namespace {

// Where each value begins in its text, after "MapMode=", "Item=" and "Range=".
// The item value is read from its "0x"; it is written after it.
constexpr uint32_t kMapModeValueAt = 8;
constexpr uint32_t kItemValueAt = 5;
constexpr uint32_t kRangeValueAt = 6;

// The items bits the field's two hex digits can carry. Bits above the five
// items are kept within them, so the display's own use of them survives a click.
constexpr uint32_t kItemsFieldMask = 0xFF;

// The range knob's seven positions, each with the largest range that is nearer
// to it than to the next position on the knob's doubling scale (the geometric
// midpoint, step × 1.414, rounded down).
struct RangeStep {
    uint32_t range;
    int32_t nearestUpTo;
};

// clang-format off
constexpr RangeStep kRangeSteps[] = {
    // range  nearest up to
    {    10,    14},
    {    20,    28},
    {    40,    56},
    {    80,   113},
    {   160,   226},
    {   320,   452},
    {   640,   INT32_MAX},
};
// clang-format on
constexpr uint32_t kRangeStepCount = sizeof kRangeSteps / sizeof kRangeSteps[0];
constexpr uint32_t kRangeLowest = kRangeSteps[0].range;
constexpr uint32_t kRangeHighest = kRangeSteps[kRangeStepCount - 1].range;

// Each text is written whole from its setting, prefix included: a field whose
// prefix the other side spoiled goes out well-formed again at the next change.
// The settings are always ones the panel shows (map mode 0 to 2, items within
// two hex digits, range one of the seven steps), so each text is exactly nine
// characters and its NUL: the ten bytes of its field.
void writeMapModeText()
{
    formatText(MapModeText, "MapMode=%d", static_cast<int32_t>(EfisSettings.mapMode));
}

void writeItemText()
{
    formatText(ItemText, "Item=0x%02X", EfisSettings.mapItems);
}

void writeRangeText()
{
    formatText(RangeText, "Range=%03d", EfisSettings.range);
}

void selectMapMode(MapMode mode)
{
    EfisSettings.mapMode = mode;
    writeMapModeText();
    ndLinkPush(MapModeText, FieldMapMode);
}

void toggleMapItem(MapItem item)
{
    EfisSettings.mapItems ^= item;
    writeItemText();
    ndLinkPush(ItemText, FieldItems);
}

void setRange(uint32_t range)
{
    EfisSettings.range = range;
    writeRangeText();
    ndLinkPush(RangeText, FieldRange);
}

}  // namespace

uint32_t rangeStepIndex(int32_t range)
{
    uint32_t index = 0;
    while (index + 1 < kRangeStepCount && range > kRangeSteps[index].nearestUpTo) {
        ++index;
    }
    return index;
}

// ---- Taking back what the block held ------------------------------------------------------

void takeMapModeText()
{
    constexpr int32_t kFirst = MapModeVor;
    constexpr int32_t kLast = MapModePln;
    int32_t read = parseDecimal(MapModeText + kMapModeValueAt);
    int32_t mode = read < kFirst ? kFirst : read > kLast ? kLast : read;
    EfisSettings.mapMode = static_cast<uint32_t>(mode);
    if (mode != read) {
        writeMapModeText();
    }
}

void takeItemText()
{
    uint32_t read;
    if (!scanHex(ItemText + kItemValueAt, &read)) {
        return;  // no digit: the items stay as they were
    }
    EfisSettings.mapItems = read & kItemsFieldMask;
    if (EfisSettings.mapItems != read) {
        writeItemText();
    }
}

void takeRangeText()
{
    int32_t read = parseDecimal(RangeText + kRangeValueAt);
    EfisSettings.range = kRangeSteps[rangeStepIndex(read)].range;
    if (static_cast<int32_t>(EfisSettings.range) != read) {
        writeRangeText();
    }
}

// ---- Icons ------------------------------------------------------------------------------------

double GAUGE_CALL mapModeKnobState(SourceVariable*)
{
    uint32_t mode = EfisSettings.mapMode;
    return iconState(mode > MapModePln ? MapModePln : mode);
}

template <uint32_t Item>
double GAUGE_CALL mapItemLampState(SourceVariable*)
{
    constexpr uint32_t kLit = 0;
    constexpr uint32_t kDark = 1;
    return iconState((EfisSettings.mapItems & Item) != 0 ? kLit : kDark);
}

template double GAUGE_CALL mapItemLampState<ItemWxr>(SourceVariable*);
template double GAUGE_CALL mapItemLampState<ItemWpt>(SourceVariable*);
template double GAUGE_CALL mapItemLampState<ItemVor>(SourceVariable*);
template double GAUGE_CALL mapItemLampState<ItemNdb>(SourceVariable*);
template double GAUGE_CALL mapItemLampState<ItemArpt>(SourceVariable*);

double GAUGE_CALL rangeKnobState(SourceVariable*)
{
    return iconState(rangeStepIndex(static_cast<int32_t>(EfisSettings.range)));
}

// ---- Handlers ---------------------------------------------------------------------------------

// A map mode click writes and pushes its field even when the mode was already
// the one clicked, so the display can be brought back in step by a click.
uint32_t GAUGE_CALL onMapModeVor(const void*, uint32_t)
{
    selectMapMode(MapModeVor);
    return 0;
}

uint32_t GAUGE_CALL onMapModeMap(const void*, uint32_t)
{
    selectMapMode(MapModeMap);
    return 0;
}

uint32_t GAUGE_CALL onMapModePln(const void*, uint32_t)
{
    selectMapMode(MapModePln);
    return 0;
}

uint32_t GAUGE_CALL onToggleWxr(const void*, uint32_t)
{
    toggleMapItem(ItemWxr);
    return 0;
}

uint32_t GAUGE_CALL onToggleWpt(const void*, uint32_t)
{
    toggleMapItem(ItemWpt);
    return 0;
}

uint32_t GAUGE_CALL onToggleVor(const void*, uint32_t)
{
    toggleMapItem(ItemVor);
    return 0;
}

uint32_t GAUGE_CALL onToggleNdb(const void*, uint32_t)
{
    toggleMapItem(ItemNdb);
    return 0;
}

uint32_t GAUGE_CALL onToggleArpt(const void*, uint32_t)
{
    toggleMapItem(ItemArpt);
    return 0;
}

// At either end of the scale a click does nothing at all: no text, no push.
uint32_t GAUGE_CALL onRangeIncrease(const void*, uint32_t)
{
    if (EfisSettings.range < kRangeHighest) {
        setRange(EfisSettings.range * 2);
    }
    return 0;
}

uint32_t GAUGE_CALL onRangeDecrease(const void*, uint32_t)
{
    if (EfisSettings.range > kRangeLowest) {
        setRange(EfisSettings.range / 2);
    }
    return 0;
}
