// The simulation rate: whole rate, point, hundredths, cut and never rounded.
#include "cdu/cdu_records.h"
#include "cdu/cdu_routines.h"
#include "cdu/line_text.h"
#include "framework/exact_whole.h"
#include "framework/source_value.h"
#include "platform/platform.h"

namespace {

// The line holds four characters. Below 10 the rate shows its hundredths
// ("0.25", "4.00"); from 10 its tenths ("16.0"); from 100 the whole rate
// alone ("128"). A rate the host should never send (negative, NaN) reads as
// 0, and anything above 9999 as 9999.
constexpr int32_t kHighestShown = 9999;

int32_t clampedTo(int32_t value, int32_t lowest, int32_t highest)
{
    return value < lowest ? lowest : value > highest ? highest : value;
}

}  // namespace

double GAUGE_CALL simulationRateLine(double rate)
{
    int32_t whole = wholePart(rate, 0, kHighestShown);
    double kept = rate >= 0.0 ? rate : 0.0;  // NaN and negatives as 0
    LineText text;
    // The hundredths and tenths from the product as 64-bit floating point
    // forms it, on every build (kept is below 100 here, so it fits). The
    // product may round up to the next whole rate: 99 hundredths or 9 tenths
    // is the most.
    int32_t scaled = 0;
    if (whole < 10) {
        wholePartOfProduct(kept, 100, scaled);
        formatText(text, "%d.%02d", whole, clampedTo(scaled - 100 * whole, 0, 99));
    } else if (whole < 100) {
        wholePartOfProduct(kept, 10, scaled);
        formatText(text, "%d.%d", whole, clampedTo(scaled - 10 * whole, 0, 9));
    } else {
        formatText(text, "%d", whole);
    }
    writeElementText(textLines[LineSimulationRate], text);
    return returnedValue(rate);
}
