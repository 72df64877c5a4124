// The chronometer: minutes and seconds since its start, counted from the
// clock's seconds alone. It never stops; its reset restarts it at 00:00.
#include "cdu/cdu_records.h"
#include "cdu/cdu_routines.h"
#include "cdu/line_text.h"
#include "platform/platform.h"

namespace {

// startSecond holds the restart marker, never a clock second, until the next
// refresh takes the current second as the start.
constexpr int32_t kRestartMarker = 100;

struct ChronometerCount {
    int32_t startSecond;
    int32_t minutes;
    bool minuteArmed;  // the elapsed seconds have passed 30 since the last minute
};

constinit ChronometerCount Chronometer = {kRestartMarker, 0, false};

constexpr int32_t kSecondsPerMinute = 60;
constexpr int32_t kMinutesShown = 60;  // 59:59 runs on to 00:00
constexpr int32_t kArmAbove = 30;
constexpr int32_t kCountBelow = 10;

}  // namespace

// A clock second outside 0..59 (or NaN) is held to that range, so the start
// is always a real second and the elapsed seconds stay within 0..59.
double GAUGE_CALL chronometerLine(double clockSeconds)
{
    int32_t second = wholePart(clockSeconds, 0, kSecondsPerMinute - 1);
    if (Chronometer.startSecond == kRestartMarker) {
        Chronometer.startSecond = second;
    }
    int32_t elapsed = second - Chronometer.startSecond;
    if (elapsed < 0) {
        elapsed += kSecondsPerMinute;
    }
    // A minute counts once when the elapsed seconds, having passed 30, come
    // back below 10: a refresh may skip seconds, so no exact second is awaited.
    if (elapsed < kCountBelow && Chronometer.minuteArmed) {
        Chronometer.minuteArmed = false;
        ++Chronometer.minutes;
        if (Chronometer.minutes >= kMinutesShown) {
            Chronometer.minutes = 0;
        }
    }
    if (elapsed > kArmAbove) {
        Chronometer.minuteArmed = true;
    }
    LineText text;
    formatText(text, "%02d:%02d", Chronometer.minutes, elapsed);
    writeElementText(textLines[LineChronometer], text);
    return clockSeconds;
}

// The row-6 right line key and the chronometer text. Sends nothing and leaves
// the selection alone.
uint32_t GAUGE_CALL onChronometerReset(const void*, uint32_t)
{
    Chronometer = ChronometerCount{kRestartMarker, 0, false};
    return 0;
}
