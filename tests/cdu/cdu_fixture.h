// One radio unit as a pilot finds it after loading: a fresh module instance,
// installed, with helpers to click its areas by their record numbers, read
// its lines by element number and put values into its standby words.
#pragma once

#include "cdu/cdu_names.h"
#include "framework/key_events.h"
#include "framework/variable_tokens.h"
#include "host/module/name_table.h"
#include "host/module/panel_host.h"
#include "testing/fresh_module.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace cdu_test {

using host::KeyEventSent;
using host::LoadedGauge;

// Elements and mouse records by their number, taken from the unit's name
// table (cdu/cdu_names.h): element 0 is the background, 1 the legend overlay,
// then the seventeen lines in child order.
consteval size_t element(const char* name)
{
    return host::named(kCduElementNames, name);
}
consteval int area(const char* name)
{
    return static_cast<int>(host::named(kCduAreaNames, name));
}

// clang-format off
enum Element : size_t {
    Legend          = element("legend"),
    Nav1Label       = element("nav1-label"),
    Nav1Active      = element("nav1-active"),
    Nav1Standby     = element("nav1-standby"),
    Nav2Label       = element("nav2-label"),
    Nav2Active      = element("nav2-active"),
    Nav2Standby     = element("nav2-standby"),
    AdfLabel        = element("adf-label"),
    AdfActive       = element("adf-active"),
    AdfStandby      = element("adf-standby"),
    ComLabel        = element("com-label"),
    ComActive       = element("com-active"),
    ComStandby      = element("com-standby"),
    XpdrLabel       = element("xpdr-label"),
    TransponderCode = element("xpdr"),
    Clock           = element("clock"),
    Chronometer     = element("chrono"),
    SimulationRate  = element("sim-rate"),
};
// clang-format on

// Click areas by their record number: record 1 is the parent over the whole unit.
// clang-format off
enum Area : int {
    Nav1LeftKey             = area("nav1-left-key"),
    Nav1ActiveWholeDown     = area("nav1-whole-down"),
    Nav1ActiveWholeUp       = area("nav1-whole-up"),
    Nav1ActiveFractionDown  = area("nav1-fraction-down"),
    Nav1ActiveFractionUp    = area("nav1-fraction-up"),
    Nav1RightKey            = area("nav1-right-key"),
    Nav1StandbyWholeDown    = area("nav1-standby-whole-down"),
    Nav1StandbyWholeUp      = area("nav1-standby-whole-up"),
    Nav1StandbyFractionDown = area("nav1-standby-fraction-down"),
    Nav1StandbyFractionUp   = area("nav1-standby-fraction-up"),
    Nav2LeftKey             = area("nav2-left-key"),
    Nav2ActiveWholeDown     = area("nav2-whole-down"),
    Nav2ActiveWholeUp       = area("nav2-whole-up"),
    Nav2ActiveFractionDown  = area("nav2-fraction-down"),
    Nav2ActiveFractionUp    = area("nav2-fraction-up"),
    Nav2RightKey            = area("nav2-right-key"),
    Nav2StandbyWholeDown    = area("nav2-standby-whole-down"),
    Nav2StandbyWholeUp      = area("nav2-standby-whole-up"),
    Nav2StandbyFractionDown = area("nav2-standby-fraction-down"),
    Nav2StandbyFractionUp   = area("nav2-standby-fraction-up"),
    AdfLeftKey              = area("adf-left-key"),
    AdfActiveHundredsUp     = area("adf-hundreds-up"),
    AdfActiveTensUp         = area("adf-tens-up"),
    AdfActiveUnitsUp        = area("adf-units-up"),
    AdfRightKey             = area("adf-right-key"),
    AdfStandbyHundredsUp    = area("adf-standby-hundreds-up"),
    AdfStandbyTensUp        = area("adf-standby-tens-up"),
    AdfStandbyUnitsUp       = area("adf-standby-units-up"),
    ComLeftKey              = area("com-left-key"),
    ComActiveWholeDown      = area("com-whole-down"),
    ComActiveWholeUp        = area("com-whole-up"),
    ComActiveFractionDown   = area("com-fraction-down"),
    ComActiveFractionUp     = area("com-fraction-up"),
    ComRightKey             = area("com-right-key"),
    ComStandbyWholeDown     = area("com-standby-whole-down"),
    ComStandbyWholeUp       = area("com-standby-whole-up"),
    ComStandbyFractionDown  = area("com-standby-fraction-down"),
    ComStandbyFractionUp    = area("com-standby-fraction-up"),
    XpdrLeftKey             = area("xpdr-left-key"),
    XpdrDigit1Up            = area("xpdr-digit1-up"),
    XpdrDigit2Up            = area("xpdr-digit2-up"),
    XpdrDigit3Up            = area("xpdr-digit3-up"),
    XpdrDigit4Up            = area("xpdr-digit4-up"),
    ClockLeftKey            = area("clock-left-key"),
    ClockHoursDown          = area("clock-hours-down"),
    ClockHoursUp            = area("clock-hours-up"),
    ClockMinutesDown        = area("clock-minutes-down"),
    ClockMinutesUp          = area("clock-minutes-up"),
    ClockSecondsKey         = area("clock-seconds-key"),
    ChronometerKey          = area("chrono-right-key"),
    ChronometerText         = area("chrono-text"),
    SimRateKey              = area("sim-rate-right-key"),
    SimRateDown             = area("sim-rate-down"),
    SimRateUp               = area("sim-rate-up"),
    PlusKey                 = area("plus"),
    MinusKey                = area("minus"),
    TransferKey             = area("transfer"),
    ClearKey                = area("clear"),
    NextKey                 = area("next"),
    AreaCount = NextKey - 1,   // the click areas: every record but the parent and the two ends
};
// clang-format on

// The unit's selection values, as the key tables number them.
enum Field : uint32_t {
    NoField = 0,
    // clang-format off
    Nav1Whole, Nav1Fraction, Nav2Whole, Nav2Fraction,
    AdfHundreds, AdfTens, AdfUnits, ComWhole, ComFraction,
    XpdrDigit1, XpdrDigit2, XpdrDigit3, XpdrDigit4,
    ClockHours, ClockMinutes, ClockSeconds,
    Nav1StandbyWhole = 20, Nav1StandbyFraction, Nav2StandbyWhole, Nav2StandbyFraction,
    AdfStandbyHundreds, AdfStandbyTens, AdfStandbyUnits,
    ComStandbyWhole, ComStandbyFraction,
    // clang-format on
    SimRate,
};

// The two events every deselection sends first.
inline const std::vector<KeyEventSent> kDeselect = {{0x10081, 0}, {0x10080, 0}};

inline std::vector<KeyEventSent> operator+(std::vector<KeyEventSent> left,
                                           const std::vector<KeyEventSent>& right)
{
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

inline std::vector<KeyEventSent> repeated(KeyEventId event, int times)
{
    return std::vector<KeyEventSent>(static_cast<size_t>(times), KeyEventSent{event, 0});
}

// What selecting a simulator field sends: its increase and decrease events,
// or eight increases of a transponder digit. Nothing for other fields.
inline std::vector<KeyEventSent> selectionEvents(Field field)
{
    switch (field) {
    // clang-format off
    case Nav1Whole: return {{0x10069, 0}, {0x10068, 0}};
    case Nav1Fraction: return {{0x1006B, 0}, {0x1006A, 0}};
    case Nav2Whole: return {{0x1006D, 0}, {0x1006C, 0}};
    case Nav2Fraction: return {{0x1006F, 0}, {0x1006E, 0}};
    case AdfHundreds: return {{0x10070, 0}, {0x10082, 0}};
    case AdfTens: return {{0x10071, 0}, {0x10083, 0}};
    case AdfUnits: return {{0x10072, 0}, {0x10084, 0}};
    case ComWhole: return {{0x10065, 0}, {0x10064, 0}};
    case ComFraction: return {{0x10067, 0}, {0x10066, 0}};
    case XpdrDigit1: return repeated(0x10073, 8);
    case XpdrDigit2: return repeated(0x10074, 8);
    case XpdrDigit3: return repeated(0x10075, 8);
    case XpdrDigit4: return repeated(0x10076, 8);
    case SimRate: return {{0x100FD, 0}, {0x100FE, 0}};
    default: return {};
        // clang-format on
    }
}

struct Highlight {
    int first;
    int last;
    bool operator==(const Highlight&) const = default;
};

inline constexpr Highlight kNoHighlight = {-1, -1};

inline std::ostream& operator<<(std::ostream& out, const Highlight& highlight)
{
    return out << "(" << highlight.first << ", " << highlight.last << ")";
}

}  // namespace cdu_test

namespace host {
inline std::ostream& operator<<(std::ostream& out, const KeyEventSent& sent)
{
    return out << std::hex << "{0x" << sent.event << ", 0x" << sent.value << "}" << std::dec;
}
}  // namespace host

namespace cdu_test {

class Cdu : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gauge.load(freshModuleCopy(ZELTRA_FMC_MODULE))) << gauge.error();
        gauge.install();
    }

    void TearDown() override
    {
        for (const std::string& fault : gauge.faults) {
            ADD_FAILURE() << "host fault: " << fault;
        }
    }

    void click(int area)
    {
        ASSERT_TRUE(gauge.clickArea(static_cast<size_t>(area))) << "area " << area;
    }

    void refresh() { gauge.update(); }

    // The key events sent since the last look, then forgets them.
    std::vector<KeyEventSent> takeEvents()
    {
        std::vector<KeyEventSent> events = std::move(gauge.keyEvents);
        gauge.keyEvents.clear();
        return events;
    }

    StringElement& line(size_t element)
    {
        return *reinterpret_cast<StringElement*>(gauge.element(element).element);
    }

    Highlight highlight(size_t element)
    {
        return {line(element).highlightFirst, line(element).highlightLast};
    }

    double result(size_t element) { return gauge.element(element).lastResult; }

    // Reaches a field the way a pilot can from anywhere: clear, then the next
    // key, which visits every field in value order. Forgets the events.
    void enterField(Field field)
    {
        click(ClearKey);
        int presses = field <= ClockSeconds ? static_cast<int>(field) : static_cast<int>(field) - 3;
        for (int i = 0; i < presses; ++i) {
            click(NextKey);
        }
        takeEvents();
    }

    // Which field the unit has selected, found out as a pilot would: the
    // clock and standby lines highlight theirs; for the simulator's fields
    // the plus key says whether anything is selected, and the next key's
    // selection events name the field after it. Moves the selection on.
    Field observeField()
    {
        refresh();
        takeEvents();
        struct Shown {
            size_t element;
            Highlight highlight;
            Field field;
        };
        static const Shown kShown[] = {
            {Clock, {0, 1}, ClockHours},
            {Clock, {3, 4}, ClockMinutes},
            {Clock, {6, 7}, ClockSeconds},
            {Nav1Standby, {0, 2}, Nav1StandbyWhole},
            {Nav1Standby, {4, 5}, Nav1StandbyFraction},
            {Nav2Standby, {0, 2}, Nav2StandbyWhole},
            {Nav2Standby, {4, 5}, Nav2StandbyFraction},
            {AdfStandby, {0, 1}, AdfStandbyHundreds},
            {AdfStandby, {2, 2}, AdfStandbyTens},
            {AdfStandby, {3, 5}, AdfStandbyUnits},
            {ComStandby, {0, 2}, ComStandbyWhole},
            {ComStandby, {4, 5}, ComStandbyFraction},
        };
        for (const Shown& shown : kShown) {
            if (highlight(shown.element) == shown.highlight) {
                return shown.field;
            }
        }
        click(PlusKey);
        if (takeEvents().empty()) {
            return NoField;
        }
        click(NextKey);
        std::vector<KeyEventSent> events = takeEvents();
        if (events == kDeselect) {
            return XpdrDigit4;  // the next key went on to the clock
        }
        for (uint32_t entered = Nav1Whole; entered <= SimRate; ++entered) {
            if (events == kDeselect + selectionEvents(static_cast<Field>(entered))) {
                return entered == Nav1Whole ? SimRate : static_cast<Field>(entered - 1);
            }
        }
        ADD_FAILURE() << "no field explains the next key's events";
        return NoField;
    }

    // ADF extended tuning on or off, as the host sends it (a float).
    void setAdfExtended(bool extended)
    {
        gauge.variables().setFloat(TokenAdfExtendedAvailable, extended ? 1.0 : 0.0);
        refresh();
    }

    // Puts a word into a radio's standby through the transfer key, the
    // pilot's only way: the active radio holds it, the transfer takes it
    // over. The selection must belong to that radio. Forgets the events.
    void putStandby(uint32_t token, uint32_t word)
    {
        gauge.variables().setInteger(token, word);
        refresh();
        click(TransferKey);
        takeEvents();
    }

    void putAdfStandby(uint32_t frequency, uint32_t extension)
    {
        gauge.variables().setInteger(TokenAdfFrequency, frequency);
        gauge.variables().setInteger(TokenAdfExtension, extension);
        refresh();
        click(TransferKey);
        takeEvents();
    }

    // Reads the radio's standby word back as the transfer key sends it.
    // The word is replaced by the active value in the process.
    uint32_t readStandby()
    {
        takeEvents();
        click(TransferKey);
        std::vector<KeyEventSent> events = takeEvents();
        EXPECT_EQ(events.size(), 1u);
        return events.empty() ? 0xDEADBEEF : events[0].value;
    }

    std::pair<uint32_t, uint32_t> readAdfStandby()
    {
        takeEvents();
        click(TransferKey);
        std::vector<KeyEventSent> events = takeEvents();
        EXPECT_EQ(events.size(), 2u);
        if (events.size() != 2) {
            return {0xDEADBEEF, 0xDEADBEEF};
        }
        EXPECT_EQ(events[0].event, 0x100B2u);
        EXPECT_EQ(events[1].event, 0x101FFu);
        return {events[0].value, events[1].value};
    }

    LoadedGauge gauge;
};

}  // namespace cdu_test
