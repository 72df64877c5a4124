// The five numeric windows: each callback turns its value into a whole number
// by its window's rule and prints it in the window's fixed format. A value
// whose text would not fit the window, or that has no whole number at all
// (NaN, infinity, beyond 32 bits), shows the window's dashes: a pilot reads
// them as "no valid value", where a clipped or clamped number would look real.
#include "framework/element_output.h"
#include "framework/exact_whole.h"
#include "framework/source_value.h"
#include "mcp/mcp_routines.h"
#include "mcp/speed_window_mode.h"

namespace {

enum WholeRule {
    RoundHalfAwayFromZero,
    TruncateTowardZero,
};

// The 32-bit whole number of value by rule; false when there is none (NaN,
// infinities, beyond 32 bits). Rounding asks whether the part cut off is one
// half or more. Decided on the value's bits: adding one half first rounds the
// sum (0.49999999999999994 gave 1 in 64-bit floating point, 0 in the FPU's
// wider registers), and so does taking the whole part away (59.49999999999999
// left 0.5 and showed 60 where the simulator leaves the FPU at 24 bits).
bool toWhole(double value, WholeRule rule, int32_t& whole)
{
    bool halfOrMore;
    if (!cutToWhole(value, whole, halfOrMore)) {
        return false;
    }
    if (rule == RoundHalfAwayFromZero && halfOrMore) {
        if (whole == INT32_MAX || whole == INT32_MIN) {
            return false;  // rounds beyond 32 bits
        }
        whole += value > 0.0 ? 1 : -1;
    }
    return true;
}

// Room for any format below applied to any 32-bit number.
using Scratch = char[24];

// Shows a formatted text, or the dashes when it is longer than the window;
// writeElementText's own bound only makes sure no text can ever run past the
// host's buffer.
void showOrDashes(StringElement& window, const char* text, int length, const char* dashes)
{
    bool fits = length >= 0 && static_cast<uint32_t>(length) <= window.maxLength;
    writeElementText(window, fits ? text : dashes);
}

// The windows whose text is the whole number in one format.
void showWhole(StringElement& window, double value, WholeRule rule, const char* format,
               const char* dashes)
{
    int32_t whole;
    if (!toWhole(value, rule, whole)) {
        writeElementText(window, dashes);
        return;
    }
    Scratch text;
    showOrDashes(window, text, formatText(text, format, whole), dashes);
}

}  // namespace

double GAUGE_CALL headingWindowText(double selectedHeading)
{
    // Rounds, and does not wrap: 359.5 shows 360.
    showWhole(headingWindow, selectedHeading, RoundHalfAwayFromZero, "%03d", "---");
    return returnedValue(selectedHeading);
}

double GAUGE_CALL altitudeWindowText(double selectedAltitude)
{
    showWhole(altitudeWindow, selectedAltitude, RoundHalfAwayFromZero, "%05d", "-----");
    return returnedValue(selectedAltitude);
}

double GAUGE_CALL courseWindowText(double selectedCourse)
{
    // Truncates, unlike the heading: 359.9 shows 359.
    showWhole(courseWindow, selectedCourse, TruncateTowardZero, "%03d", "---");
    return returnedValue(selectedCourse);
}

double GAUGE_CALL speedWindowText(double selectedAirspeed)
{
    if (!speedWindowShowsMach()) {
        showWhole(speedWindow, selectedAirspeed, TruncateTowardZero, "%03d", "---");
        return returnedValue(selectedAirspeed);
    }
    // The factor 101 makes each hundredth print its own digits even where the
    // stored fraction lies a hair below it (0.29 prints .29, not .28).
    // The product as 64-bit floating point forms it, on every build.
    double mach = sourceFloat(speedWindow.sources[1]);
    int32_t hundredths;
    if (!wholePartOfProduct(mach, 101, hundredths)) {
        writeElementText(speedWindow, ".--");
        return returnedValue(mach);
    }
    Scratch text;
    showOrDashes(speedWindow, text, formatText(text, ".%02d", hundredths), ".--");
    return returnedValue(mach);
}

double GAUGE_CALL verticalSpeedWindowText(double selectedVerticalSpeed)
{
    // A sign position, then four digits; the tests use the unrounded value,
    // so -0.5 prints -0000 and -0.0 prints as zero.
    const char* dashes = "-----";
    double value = selectedVerticalSpeed;
    int32_t whole;
    if (!toWhole(value, TruncateTowardZero, whole)) {
        writeElementText(verticalSpeedWindow, dashes);
        return returnedValue(value);
    }
    Scratch text;
    int length;
    if (value < -999.0) {
        length = formatText(text, "%04d", whole);
    } else if (value < 0.0) {
        length = formatText(text, "-%04d", -whole);
    } else {
        length = formatText(text, " %04d", whole);
    }
    showOrDashes(verticalSpeedWindow, text, length, dashes);
    return returnedValue(value);
}
