// The simulator clock, hours to seconds, with the clock field the unit has
// selected highlighted at every refresh.
#include "cdu/cdu_records.h"
#include "cdu/cdu_routines.h"
#include "cdu/line_text.h"
#include "cdu/selection.h"
#include "framework/source_value.h"
#include "platform/platform.h"

namespace {

// Two digits a field: a value the host should never send (negative, 100 or
// more, NaN) shows as the nearest two-digit number instead of widening the line.
constexpr int32_t kLowestField = 0;
constexpr int32_t kHighestField = 99;

int32_t clockField(const SourceVariable& source)
{
    return wholePart(sourceFloat(source), kLowestField, kHighestField);
}

}  // namespace

double GAUGE_CALL clockLine(double argument)
{
    StringElement& line = textLines[LineClock];
    LineText text;
    formatText(text, "%02d:%02d:%02d ", clockField(line.sources[0]), clockField(line.sources[1]),
               clockField(line.sources[2]));
    writeElementText(line, text);
    switch (Selection) {
    case ClockHours:
        setHighlight(line, 0, 1);
        break;
    case ClockMinutes:
        setHighlight(line, 3, 4);
        break;
    case ClockSeconds:
        setHighlight(line, 6, 7);
        break;
    default:
        clearHighlight(line);
        break;
    }
    return argument;
}
