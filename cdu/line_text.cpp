// Text building shared by the line callbacks.
#include "cdu/line_text.h"

#include "platform/platform.h"

namespace {

constexpr uint32_t kRadioDigitsMask = 0xFFFF;
constexpr uint32_t kAdfDigitsMask = 0x0FFF;
constexpr uint32_t kTenthsMask = 0xFF;
constexpr uint32_t kHighestTenths = 9;
// The test is for values above this, so 0x00FF still gives no thousands digit and 0x0100 is the
// first that does.
constexpr AdfExtension kHighestWithoutThousands = 0xFF;
constexpr int16_t kNoHighlight = -1;

}  // namespace

void setHighlight(StringElement& line, int16_t first, int16_t last)
{
    line.highlightFirst = first;
    line.highlightLast = last;
}

void clearHighlight(StringElement& line)
{
    setHighlight(line, kNoHighlight, kNoHighlight);
}

void formatRadioFrequency(LineText& text, RadioBcd frequency)
{
    // "1%04X" gives "10800"; the point goes before the last two digits.
    char digits[kLineTextRoom];
    // The mask holds %04X to four digits, so the five fixed indexes read below are always filled:
    // 0x3695 gives "13695", then "136.95".
    formatText(digits, "1%04X", frequency & kRadioDigitsMask);
    text[0] = digits[0];
    text[1] = digits[1];
    text[2] = digits[2];
    text[3] = '.';
    text[4] = digits[3];
    text[5] = digits[4];
    text[6] = '\0';
}

void formatAdfFrequency(LineText& text, AdfBcd frequency, AdfExtension extension, bool extended)
{
    uint32_t digits = frequency & kAdfDigitsMask;
    // The normal form ignores the extension altogether, even one that carries a thousands digit.
    if (!extended) {
        formatText(text, " %03X", digits);
        return;
    }
    uint32_t thousands = extension > kHighestWithoutThousands ? 1 : 0;
    uint32_t tenths = extension & kTenthsMask;
    if (tenths > kHighestTenths) {
        tenths = kHighestTenths;
    }
    formatText(text, "%d%03X.%d", static_cast<int32_t>(thousands), digits,
               static_cast<int32_t>(tenths));
}

int32_t wholePart(double value, int32_t lowest, int32_t highest)
{
    // Written as a negated >= because NaN fails every comparison; a plain value < lowest would let
    // it through to the cast.
    if (!(value >= lowest)) {  // below, or NaN
        return lowest;
    }
    if (value >= highest) {
        return highest;
    }
    // Only values strictly inside the bounds get here, so the cast cannot overflow.
    return static_cast<int32_t>(value);
}
