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

constexpr uint32_t kRangeStepCount = sizeof kRangeSteps / sizeof kRangeSteps[0];
constexpr uint32_t kRangeLowest = kRangeSteps[0].range;
constexpr uint32_t kRangeHighest = kRangeSteps[kRangeStepCount - 1].range;
// The largest range whose "Range=" text and NUL fit the ten bytes of its field.
constexpr uint32_t kRangeTextLargest = 999;

// A change rewrites only the value of its text, from the character after the
// prefix to the NUL; the prefix stays as the buffer holds it, so a display
// that writes its own prefix (to mark its writes, say) keeps it. Map modes are
// one digit and items two, so those texts end at the tenth byte; a range text
// fits because the handlers never set a range above 999 (see below).
constexpr uint32_t kMapModeDigitsAt = 8;
constexpr uint32_t kItemDigitsAt = 7;
constexpr uint32_t kRangeDigitsAt = 6;

void writeMapModeText()
{
    formatText(MapModeText + kMapModeDigitsAt, "%d", static_cast<int32_t>(EfisSettings.mapMode));
}

void writeItemText()
{
    formatText(ItemText + kItemDigitsAt, "%02X", EfisSettings.mapItems);
}

void writeRangeText()
{
    formatText(RangeText + kRangeDigitsAt, "%03d", EfisSettings.range);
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

// A range off the seven steps is kept as read: the range selector doubles and
// halves it as any other, and the knob shows the nearest step.
void takeRangeText()
{
    EfisSettings.range = static_cast<uint32_t>(parseDecimal(RangeText + kRangeValueAt));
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
    return iconState((EfisSettings.mapItems & Item) != 0 ? LampActive : LampOff);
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
// The bounds are unsigned, so a negative range the display wrote counts as
// above the top. Two mends for ranges the display may write:
//   - a range whose text would not fit its ten-byte field (four digits, as
//     639 doubled to 1278) is never set; an increase to one does nothing, and
//     a decrease to one gives the top of the scale, 640, so 2000 to 9999 can
//     still be left;
//   - a range of 0 or below, which doubling could never leave, increases to
//     the bottom of the scale, 10; a decrease from it does nothing.
uint32_t GAUGE_CALL onRangeIncrease(const void*, uint32_t)
{
    int32_t signedRange = static_cast<int32_t>(EfisSettings.range);
    if (signedRange <= 0) {
        setRange(kRangeLowest);
    } else if (EfisSettings.range < kRangeHighest && EfisSettings.range * 2 <= kRangeTextLargest) {
        setRange(EfisSettings.range * 2);
    }
    return 0;
}

uint32_t GAUGE_CALL onRangeDecrease(const void*, uint32_t)
{
    int32_t signedRange = static_cast<int32_t>(EfisSettings.range);
    if (EfisSettings.range > kRangeLowest && signedRange > 0) {
        uint32_t halved = EfisSettings.range / 2;
        setRange(halved <= kRangeTextLargest ? halved : kRangeHighest);
    }
    return 0;
}
