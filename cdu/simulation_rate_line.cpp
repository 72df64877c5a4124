// The simulation rate: whole rate, point, hundredths, cut and never rounded.
#include "cdu/cdu_records.h"
#include "cdu/cdu_routines.h"
#include "cdu/line_text.h"
#include "platform/platform.h"

namespace {

// The line holds four characters. Below 10 the rate shows its hundredths
// ("0.25", "4.00"); from 10 its tenths ("16.0"); from 100 the whole rate
// alone ("128"). A rate the host should never send (negative, NaN) reads as
// 0, and anything above 9999 as 9999.
constexpr int32_t kHighestShown = 9999;

}  // namespace

double GAUGE_CALL simulationRateLine(double rate)
{
    int32_t whole = wholePart(rate, 0, kHighestShown);
    double kept = rate >= 0.0 ? rate : 0.0;  // NaN and negatives as 0
    LineText text;
    if (whole < 10) {
        // The product may round up to the next whole rate; 99 is the most.
        int32_t hundredths = wholePart(kept * 100.0 - 100.0 * whole, 0, 99);
        formatText(text, "%d.%02d", whole, hundredths);
    } else if (whole < 100) {
        int32_t tenths = wholePart(kept * 10.0 - 10.0 * whole, 0, 9);
        formatText(text, "%d.%d", whole, tenths);
    } else {
        formatText(text, "%d", whole);
    }
    writeElementText(textLines[LineSimulationRate], text);
    return rate;
}
