// The simulated aircraft behind the stand-in host: it takes every key event
// the two gauges send, acts on it as the simulator would, and writes the
// result into the simulator's variables by token, where the gauges read it at
// their next update. It also keeps the simulator's selected item (what the
// generic plus and minus events step, and what the host highlights through a
// text box's selection list) and a clock that a test advances.
#pragma once

#include "framework/key_events.h"
#include "framework/selection_ids.h"
#include "host/aircraft/radio_tuning.h"
#include "host/module/panel_host.h"

#include <cstdint>
#include <vector>

namespace host {

// No text box of either gauge shows the VOR2 course; its selection id is this
// host's own choice, outside every selection list.
constexpr uint32_t SelectVor2Course = 15;

// The ranges the autopilot's selected values step within.
struct ValueRange {
    double lowest;
    double highest;
};
constexpr ValueRange kSelectedAltitudeRange = {0, 50000};
constexpr ValueRange kSelectedVerticalSpeedRange = {-9900, 9900};
constexpr ValueRange kSelectedAirspeedRange = {0, 999};
constexpr ValueRange kSelectedMachRange = {0, 0.99};

class SimulatedAircraft {
public:
    // A parked airliner with its radios tuned and its autopilot off; every
    // variable is written at once.
    explicit SimulatedAircraft(Variables& variables);

    // Acts on one key event. False (and noted in unknownEvents) for an event
    // this aircraft does not know.
    bool apply(KeyEventId event, uint32_t value);

    // Moves the simulator clock on by this many seconds of simulator time.
    void advanceClock(double seconds);
    double clockSeconds() const { return clock_; }
    // Sets the clock to a time of day in seconds.
    void setClock(double secondsOfDay);

    uint32_t selection() const { return selection_; }
    void select(uint32_t selection) { selection_ = selection; }

    // The VOR2 course, which has no variable the gauges watch.
    double vor2Course() const { return vor2Course_; }

    // Takes note of a variable a test wrote directly: the clock's three
    // variables set the clock; every other variable is read afresh anyway.
    void variableWritten(uint32_t token);

    // The first kKeptUnknownEvents until someone clears them; the rest counted.
    static constexpr size_t kKeptUnknownEvents = 64;
    std::vector<KeyEventSent> unknownEvents;
    size_t unknownEventsDropped = 0;

private:
    bool applyRadioEvent(KeyEventId event, uint32_t value);
    bool applyClockEvent(KeyEventId event);
    bool applyAutopilotEvent(KeyEventId event);
    void stepSelected(Direction direction);
    void stepVhf(uint32_t token, VhfBand band, bool whole, Direction direction);
    void stepAdf(int digit, Direction direction);
    void stepTransponder(int digit, Direction direction);
    void toggle(uint32_t token);
    void setFlag(uint32_t token, bool on);
    void stepValue(uint32_t token, double step, ValueRange range);
    void stepAngle(uint32_t token, double step);
    void writeClock();
    bool adfExtended() const;

    Variables& variables_;
    uint32_t selection_ = SelectNone;
    double clock_ = 0;
    double vor2Course_ = 0;
};

}  // namespace host
