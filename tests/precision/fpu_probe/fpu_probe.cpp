// A gauge that shows the x87 precision each kind of host call runs it at:
// a string callback, a mouse handler and the install routine. Run by the
// Windows host with --fpu B, every line must read B; natively "--", as the
// native host has no such setting. Without it nothing would tell that --fpu
// ever reaches a gauge: the real gauges show the same texts at any precision.
#include "framework/element_output.h"
#include "framework/module_exports.h"
#include "framework/record_builders.h"

namespace {

constexpr uint32_t kLineLength = 2;
using LineText = char[kLineLength + 1];

// "24", "53" or "64", or "--" where the platform has no precision to read.
void writePrecision(LineText& text)
{
    int bits = fpuPrecisionOf(currentFpuControl());
    if (bits == 0) {
        text[0] = text[1] = '-';
        text[2] = '\0';
        return;
    }
    formatText(text, "%d", bits);
}

constinit LineText atClick = "..";
constinit LineText atInstall = "..";

StringElement& line(size_t number);

double GAUGE_CALL refreshLineText(double argument)
{
    LineText text;
    writePrecision(text);
    writeElementText(line(1), text);
    return argument;
}

double GAUGE_CALL clickLineText(double argument)
{
    writeElementText(line(2), atClick);
    return argument;
}

double GAUGE_CALL installLineText(double argument)
{
    writeElementText(line(3), atInstall);
    return argument;
}

uint32_t GAUGE_CALL noteClick(const void*, uint32_t)
{
    writePrecision(atClick);
    return 0;
}

void noteInstall()
{
    writePrecision(atInstall);
}

constexpr FailureEntry kNoFailures[] = {kEndOfFailures};
constexpr TextColours kColours = {0x0000FF00, 0x00000000, 0x0000FFFF};

// clang-format off
constinit StringElement refreshLine = stringElement({0, 0}, 0, kNoFailures, {0, 0, 0},
    refreshLineText, {20, 10, kLineLength}, kColours, DrawTopLeft, nullptr);   // 1 at refresh
constinit StringElement clickLine = stringElement({0, 10}, 0, kNoFailures, {0, 0, 0},
    clickLineText, {20, 10, kLineLength}, kColours, DrawTopLeft, nullptr);     // 2 at the last click
constinit StringElement installLine = stringElement({0, 20}, 0, kNoFailures, {0, 0, 0},
    installLineText, {20, 10, kLineLength}, kColours, DrawTopLeft, nullptr);   // 3 at install
// clang-format on

ElementHeader* children[] = {&refreshLine.header, &clickLine.header, &installLine.header, nullptr};

constinit StaticImageElement background =
    staticImage(0x1000, {0, 0}, ImageTransparent, nullptr, children);

ElementHeader* elementList[] = {&background.header, nullptr};

StringElement& line(size_t number)
{
    return *reinterpret_cast<StringElement*>(children[number - 1]);
}

}  // namespace

constinit GaugeHeader gaugeHeader = makeGaugeHeader("Zeltra.FpuProbe", elementList);

// clang-format off
constinit MouseArea gaugeMouseAreas[] = {
    areaParent(0, 0, 0, 0, kNoTooltip),                               // 1 the whole gauge
    areaHandler(0, 0, 20, 30, CursorHand, MouseClick, noteClick),     // 2 notes the precision
    areaEndOfParent(),                                                // 3
    areaEndOfList(),                                                  // 4
};
// clang-format on

constinit const GaugeHooks gaugeHooks = {noteInstall, nullptr, nullptr};
