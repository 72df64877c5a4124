// The five numeric windows: each callback turns its value into a whole number
// by its window's rule and prints it in the window's fixed format. A value
// whose text would not fit the window, or that has no whole number at all
// (NaN, infinity, beyond 32 bits), shows the window's dashes: a pilot reads
// them as "no valid value", where a clipped or clamped number would look real.
#include "framework/element_output.h"
#include "framework/source_value.h"
#include "mcp/mcp_routines.h"
#include "mcp/speed_window_mode.h"

namespace {

enum WholeRule {
    RoundHalfAwayFromZero,
    TruncateTowardZero,
};

// The 32-bit whole number of value by rule; false when there is none. The
// range test comes before the conversion, which would be undefined outside
// it, and is false for NaN.
bool toWhole(double value, WholeRule rule, int32_t& whole)
{
    if (rule == RoundHalfAwayFromZero) {
        value = value > 0.0 ? value + 0.5 : value - 0.5;
    }
    if (!(value > -2147483649.0 && value < 2147483648.0)) {
        return false;
    }
    whole = static_cast<int32_t>(value);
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
    return selectedHeading;
}

double GAUGE_CALL altitudeWindowText(double selectedAltitude)
{
    showWhole(altitudeWindow, selectedAltitude, RoundHalfAwayFromZero, "%05d", "-----");
    return selectedAltitude;
}

double GAUGE_CALL courseWindowText(double selectedCourse)
{
    // Truncates, unlike the heading: 359.9 shows 359.
    showWhole(courseWindow, selectedCourse, TruncateTowardZero, "%03d", "---");
    return selectedCourse;
}

double GAUGE_CALL speedWindowText(double selectedAirspeed)
{
    if (!speedWindowShowsMach()) {
        showWhole(speedWindow, selectedAirspeed, TruncateTowardZero, "%03d", "---");
        return selectedAirspeed;
    }
    // The factor 101 makes each hundredth print its own digits even where the
    // stored fraction lies a hair below it (0.29 prints .29, not .28).
    double mach = sourceFloat(speedWindow.sources[1]);
    showWhole(speedWindow, mach * 101.0, TruncateTowardZero, ".%02d", ".--");
    return mach;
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
        return value;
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
    return value;
}
