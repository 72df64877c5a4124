// A gauge made for testing the host itself: each element and mouse area
// exercises one thing the host does, and ProbeControl, which the tests reach
// through its exported name, steers what the callbacks return and write.
#include "framework/key_events.h"
#include "framework/module_exports.h"
#include "framework/record_builders.h"
#include "tests/host/probe_control.h"

extern "C" {
GAUGE_EXPORT extern struct ProbeControl ProbeControl;
}

constinit struct ProbeControl ProbeControl = {0, 0, 0, 3, 0.0};

namespace {

constexpr uint32_t kLengthLineMax = 4;

StringElement& line(ProbeElement number);

double GAUGE_CALL selectionLineText(double argument)
{
    const char text[] = "113.90";
    for (size_t n = 0; n < sizeof text; ++n) {
        line(SelectionLine).text[n] = text[n];
    }
    return argument;
}

double GAUGE_CALL ownHighlightLineText(double argument)
{
    const char text[] = "ABCDEF";
    for (size_t n = 0; n < sizeof text; ++n) {
        line(OwnHighlightLine).text[n] = text[n];
    }
    if (ProbeControl.writeHighlight != 0) {
        line(OwnHighlightLine).highlightFirst = ProbeControl.highlightFirst;
        line(OwnHighlightLine).highlightLast = ProbeControl.highlightLast;
    }
    return argument;
}

// Writes textLength 'X's, and the NUL only where it fits: a length of
// maxLength + 1 fills the host's buffer with no terminator.
double GAUGE_CALL lengthLineText(double argument)
{
    if (ProbeControl.textLength == 0xFFFFFFFF) {
        return argument;
    }
    uint32_t length = ProbeControl.textLength <= kLengthLineMax + 1 ? ProbeControl.textLength
                                                                    : kLengthLineMax + 1;
    for (uint32_t n = 0; n < length; ++n) {
        line(LengthLine).text[n] = 'X';
    }
    if (length <= kLengthLineMax) {
        line(LengthLine).text[length] = '\0';
    }
    return argument;
}

double GAUGE_CALL iconStateFromControl(SourceVariable*)
{
    return ProbeControl.iconState;
}

uint32_t GAUGE_CALL sendAutopilotOff(const void*, uint32_t)
{
    sendKeyEvent(KeyAutopilotOff);
    return 0;
}

uint32_t GAUGE_CALL callUnusedSlot(const void*, uint32_t)
{
    reinterpret_cast<void(GAUGE_CALL*)()>(ImportTable.services->elementListErase)();
    return 0;
}

constexpr FailureEntry kFailures[] = {{1, 3, 0}, kEndOfFailures};
constexpr SelectionEntry kNav1Selection[] = {{6, 0, 2}, {7, 4, 5}, kEndOfSelections};
constexpr TextColours kColours = {0x0000FF00, 0x00080808, 0x0000FFFF};

constinit StringElement selectionLine =
    stringElement({10, 10}, 6, kFailures, {24, 0, 0}, selectionLineText, {60, 18, 6}, kColours,
                  DrawCentred, kNav1Selection);
constinit StringElement ownHighlightLine =
    stringElement({10, 30}, 6, kFailures, {0, 0, 0}, ownHighlightLineText, {60, 18, 6}, kColours,
                  DrawCentred, nullptr);
constinit StringElement lengthLine =
    stringElement({10, 50}, 6, kFailures, {0, 0, 0}, lengthLineText, {40, 18, kLengthLineMax},
                  kColours, DrawTopLeft, nullptr);
constinit IconElement stateIcon =
    iconElement(0x2010, {80, 10}, 3, 7, kFailures, 103, iconStateFromControl);

ElementHeader* children[] = {&selectionLine.header, &ownHighlightLine.header, &lengthLine.header,
                             &stateIcon.header, nullptr};

constinit StaticImageElement background =
    staticImage(0x1000, {0, 0}, ImageTransparent, nullptr, children);

ElementHeader* elementList[] = {&background.header, nullptr};

StringElement& line(ProbeElement number)
{
    return *reinterpret_cast<StringElement*>(children[number - 1]);
}

}  // namespace

constinit GaugeHeader gaugeHeader = makeGaugeHeader("Zeltra.Probe", elementList);

// Records 1 to 8. The key area and the handler area overlap in x and y 10 to 19.
constinit MouseArea gaugeMouseAreas[] = {
    areaParent(0, 0, 0, 0, kNoTooltip),                                     // 1 the whole gauge
    areaParent(0, 0, 10, 10, 42029),                                        // 2 a tooltip area
    areaEndOfParent(),                                                      // 3
    areaKey(0, 0, 20, 20, CursorHand, MouseClick, KeyAutopilotOn),          // 4 a plain key area
    areaHandler(10, 10, 20, 20, CursorHand, MouseClick, sendAutopilotOff),  // 5 overlaps 4
    areaHandler(40, 0, 10, 10, CursorHand, MouseClick, callUnusedSlot),     // 6
    areaEndOfParent(),                                                      // 7
    areaEndOfList(),                                                        // 8
};

constinit const GaugeHooks gaugeHooks = {nullptr, nullptr, nullptr};
