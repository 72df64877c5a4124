// Selecting fields: the line keys, the areas over the simulator's values, the
// next and clear keys, and what plus and minus send for each field.
#include "tests/cdu/cdu_fixture.h"

namespace cdu_test {
namespace {

// The field afterwards is stated even where it equals the one before, as for the chronometer keys,
// so a row also proves that a key leaves the selection alone.
struct KeyRow {
    Field before;
    Area key;
    std::vector<KeyEventSent> events;
    Field after;
};

class CduKeys : public Cdu {
protected:
    // Each row from its own starting field: the key's events, then the
    // field the unit holds afterwards.
    void run(const char* what, const std::vector<KeyRow>& rows)
    {
        for (size_t i = 0; i < rows.size(); ++i) {
            const KeyRow& row = rows[i];
            SCOPED_TRACE(std::string(what) + " row " + std::to_string(i));
            // enterField must leave no events waiting, because takeEvents below is compared with
            // the key's events alone.
            enterField(row.before);
            click(row.key);
            // Events are taken before the field is observed, so that whatever the observation
            // sends is not counted as the key's.
            EXPECT_EQ(takeEvents(), row.events);
            EXPECT_EQ(observeField(), row.after);
        }
    }
};

// A radio or transponder key sends just the new field's selecting events, while the clock key
// sends kDeselect even from one clock field to the next. The last field of a line wraps to its
// first, as XpdrDigit4 to XpdrDigit1. Selecting a transponder digit sends its up event eight
// times, which takes an octal digit once round to its old value. The AdfUnits row spells out its
// two events instead of asking selectionEvents for them.
TEST_F(CduKeys, LeftLineKeysStepThroughTheirRowAndStartAtItsFirstFieldFromElsewhere)
{
    // clang-format off
    run("left line key",
        {
            {NoField,            Nav1LeftKey, selectionEvents(Nav1Whole),    Nav1Whole},
            {Nav1Whole,          Nav1LeftKey, selectionEvents(Nav1Fraction), Nav1Fraction},
            {Nav1Fraction,       Nav1LeftKey, selectionEvents(Nav1Whole),    Nav1Whole},
            {Nav2Whole,          Nav1LeftKey, selectionEvents(Nav1Whole),    Nav1Whole},
            {Nav1StandbyWhole,   Nav1LeftKey, selectionEvents(Nav1Whole),    Nav1Whole},
            {Nav1Whole,          Nav2LeftKey, selectionEvents(Nav2Whole),    Nav2Whole},
            {Nav2Whole,          Nav2LeftKey, selectionEvents(Nav2Fraction), Nav2Fraction},
            {Nav2Fraction,       Nav2LeftKey, selectionEvents(Nav2Whole),    Nav2Whole},
            {NoField,            AdfLeftKey,  selectionEvents(AdfHundreds),  AdfHundreds},
            {AdfHundreds,        AdfLeftKey,  selectionEvents(AdfTens),      AdfTens},
            {AdfTens,            AdfLeftKey,  selectionEvents(AdfUnits),     AdfUnits},
            {AdfUnits,           AdfLeftKey,  {{0x10070, 0}, {0x10082, 0}},  AdfHundreds},
            {AdfStandbyTens,     AdfLeftKey,  selectionEvents(AdfHundreds),  AdfHundreds},
            {NoField,            ComLeftKey,  selectionEvents(ComWhole),     ComWhole},
            {ComWhole,           ComLeftKey,  selectionEvents(ComFraction),  ComFraction},
            {ComFraction,        ComLeftKey,  selectionEvents(ComWhole),     ComWhole},
            {ClockHours,         XpdrLeftKey, repeated(0x10073, 8),          XpdrDigit1},
            {XpdrDigit1,         XpdrLeftKey, repeated(0x10074, 8),          XpdrDigit2},
            {XpdrDigit2,         XpdrLeftKey, repeated(0x10075, 8),          XpdrDigit3},
            {XpdrDigit3,         XpdrLeftKey, repeated(0x10076, 8),          XpdrDigit4},
            {XpdrDigit4,         XpdrLeftKey, repeated(0x10073, 8),          XpdrDigit1},
            {Nav1Whole,          ClockLeftKey, kDeselect,                    ClockHours},
            {ClockHours,         ClockLeftKey, kDeselect,                    ClockMinutes},
            {ClockMinutes,       ClockLeftKey, kDeselect,                    ClockSeconds},
            {ClockSeconds,       ClockLeftKey, kDeselect,                    ClockHours},
        });
    // clang-format on
}

// The standby keys send kDeselect even when the unit had no field selected, and nothing after it.
// The simulation rate differs: kDeselect is followed by its own selecting events, and pressing its
// key again repeats both. The two chronometer resets send nothing and must leave the field as it
// was, be it a simulator, clock or standby field.
TEST_F(CduKeys, RightLineKeysSelectTheStandbyFieldsTheSimulationRateAndResetTheChronometer)
{
    // clang-format off
    run("right line key",
        {
            {NoField,             Nav1RightKey,   kDeselect, Nav1StandbyWhole},
            {Nav1StandbyWhole,    Nav1RightKey,   kDeselect, Nav1StandbyFraction},
            {Nav1StandbyFraction, Nav1RightKey,   kDeselect, Nav1StandbyWhole},
            {Nav1Whole,           Nav1RightKey,   kDeselect, Nav1StandbyWhole},
            {NoField,             Nav2RightKey,   kDeselect, Nav2StandbyWhole},
            {Nav2StandbyWhole,    Nav2RightKey,   kDeselect, Nav2StandbyFraction},
            {Nav2StandbyFraction, Nav2RightKey,   kDeselect, Nav2StandbyWhole},
            {ComStandbyWhole,     AdfRightKey,    kDeselect, AdfStandbyHundreds},
            {AdfStandbyHundreds,  AdfRightKey,    kDeselect, AdfStandbyTens},
            {AdfStandbyTens,      AdfRightKey,    kDeselect, AdfStandbyUnits},
            {AdfStandbyUnits,     AdfRightKey,    kDeselect, AdfStandbyHundreds},
            {NoField,             ComRightKey,    kDeselect, ComStandbyWhole},
            {ComStandbyWhole,     ComRightKey,    kDeselect, ComStandbyFraction},
            {ComStandbyFraction,  ComRightKey,    kDeselect, ComStandbyWhole},
            {NoField,             SimRateKey,     kDeselect + selectionEvents(SimRate), SimRate},
            {SimRate,             SimRateKey,     kDeselect + selectionEvents(SimRate), SimRate},
            {Nav1StandbyWhole,    SimRateKey,     kDeselect + selectionEvents(SimRate), SimRate},
            {Nav1Whole,           ChronometerKey, {},        Nav1Whole},
            {ClockMinutes,        ChronometerText, {},       ClockMinutes},
            {AdfStandbyTens,      ChronometerKey, {},        AdfStandbyTens},
        });
    // clang-format on
}

// One event steps the value, and the field is selected without the longer sequence a line key
// sends. Each row starts from a different field, so the selection has to move. Clock areas send
// kDeselect before their event; the radio, transponder and simulation-rate areas do not, so the
// simulation rate's areas differ here from its line key.
TEST_F(CduKeys, AreasOverTheSimulatorsValuesSendTheirOneEventAndSelectTheirField)
{
    // clang-format off
    run("simulator area",
        {
            {NoField,      Nav1ActiveWholeDown,    {{0x10068, 0}},             Nav1Whole},
            {NoField,      Nav1ActiveWholeUp,      {{0x10069, 0}},             Nav1Whole},
            {NoField,      Nav1ActiveFractionDown, {{0x1006A, 0}},             Nav1Fraction},
            {NoField,      Nav1ActiveFractionUp,   {{0x1006B, 0}},             Nav1Fraction},
            {Nav1Whole,    Nav2ActiveWholeDown,    {{0x1006C, 0}},             Nav2Whole},
            {Nav1Whole,    Nav2ActiveWholeUp,      {{0x1006D, 0}},             Nav2Whole},
            {Nav1Whole,    Nav2ActiveFractionDown, {{0x1006E, 0}},             Nav2Fraction},
            {Nav1Whole,    Nav2ActiveFractionUp,   {{0x1006F, 0}},             Nav2Fraction},
            {ClockHours,   AdfActiveHundredsUp,    {{0x10070, 0}},             AdfHundreds},
            {ClockHours,   AdfActiveTensUp,        {{0x10071, 0}},             AdfTens},
            {ClockHours,   AdfActiveUnitsUp,       {{0x10072, 0}},             AdfUnits},
            {SimRate,      ComActiveWholeDown,     {{0x10064, 0}},             ComWhole},
            {SimRate,      ComActiveWholeUp,       {{0x10065, 0}},             ComWhole},
            {SimRate,      ComActiveFractionDown,  {{0x10066, 0}},             ComFraction},
            {SimRate,      ComActiveFractionUp,    {{0x10067, 0}},             ComFraction},
            {NoField,      XpdrDigit1Up,           {{0x10073, 0}},             XpdrDigit1},
            {NoField,      XpdrDigit2Up,           {{0x10074, 0}},             XpdrDigit2},
            {NoField,      XpdrDigit3Up,           {{0x10075, 0}},             XpdrDigit3},
            {NoField,      XpdrDigit4Up,           {{0x10076, 0}},             XpdrDigit4},
            {Nav1Whole,    ClockHoursDown,         kDeselect + std::vector<KeyEventSent>{{0x10079, 0}}, ClockHours},
            {Nav1Whole,    ClockHoursUp,           kDeselect + std::vector<KeyEventSent>{{0x1007A, 0}}, ClockHours},
            {Nav1Whole,    ClockMinutesDown,       kDeselect + std::vector<KeyEventSent>{{0x1007B, 0}}, ClockMinutes},
            {Nav1Whole,    ClockMinutesUp,         kDeselect + std::vector<KeyEventSent>{{0x1007C, 0}}, ClockMinutes},
            {Nav1Whole,    ClockSecondsKey,        kDeselect + std::vector<KeyEventSent>{{0x1007D, 0}}, ClockSeconds},
            {NoField,      SimRateDown,            {{0x100FE, 0}},             SimRate},
            {NoField,      SimRateUp,              {{0x100FD, 0}},             SimRate},
        });
    // clang-format on
}

// The down and up halves of a standby value must select the same field. kDeselect goes out even
// when the start is NoField, and no step event follows it, because the standby values are the
// unit's own.
TEST_F(CduKeys, AreasOverTheStandbyValuesSelectTheirFieldAndDeselectTheSimulators)
{
    // clang-format off
    run("standby area",
        {
            {Nav1Whole, Nav1StandbyWholeDown,    kDeselect, Nav1StandbyWhole},
            {Nav1Whole, Nav1StandbyWholeUp,      kDeselect, Nav1StandbyWhole},
            {Nav1Whole, Nav1StandbyFractionDown, kDeselect, Nav1StandbyFraction},
            {Nav1Whole, Nav1StandbyFractionUp,   kDeselect, Nav1StandbyFraction},
            {NoField,   Nav2StandbyWholeDown,    kDeselect, Nav2StandbyWhole},
            {NoField,   Nav2StandbyWholeUp,      kDeselect, Nav2StandbyWhole},
            {NoField,   Nav2StandbyFractionDown, kDeselect, Nav2StandbyFraction},
            {NoField,   Nav2StandbyFractionUp,   kDeselect, Nav2StandbyFraction},
            {ComWhole,  AdfStandbyHundredsUp,    kDeselect, AdfStandbyHundreds},
            {ComWhole,  AdfStandbyTensUp,        kDeselect, AdfStandbyTens},
            {ComWhole,  AdfStandbyUnitsUp,       kDeselect, AdfStandbyUnits},
            {SimRate,   ComStandbyWholeDown,     kDeselect, ComStandbyWhole},
            {SimRate,   ComStandbyWholeUp,       kDeselect, ComStandbyWhole},
            {SimRate,   ComStandbyFractionDown,  kDeselect, ComStandbyFraction},
            {SimRate,   ComStandbyFractionUp,    kDeselect, ComStandbyFraction},
        });
    // clang-format on
}

TEST_F(CduKeys, PlusAndMinusSendWhatTheSelectedFieldNeedsAndKeepTheSelection)
{
    struct Row {
        Field field;
        std::vector<KeyEventSent> plus;
        std::vector<KeyEventSent> minus;
    };
    // The clock fields have events of their own, the same ones their areas send. For minutes plus
    // is 0x1007C and minus 0x1007B; the seconds send 0x1007D for both keys.
    std::vector<Row> rows = {
        {NoField, {}, {}},
        {ClockHours, {{0x1007A, 0}}, {{0x10079, 0}}},
        {ClockMinutes, {{0x1007C, 0}}, {{0x1007B, 0}}},
        {ClockSeconds, {{0x1007D, 0}}, {{0x1007D, 0}}},
    };
    // These fields all send the same pair, 0x1000D for plus and 0x1000C for minus, whichever is
    // selected. The numbers leave out 14 to 16, the clock rows above, and 20 to 28, the standby
    // rows below.
    for (uint32_t field : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 29u}) {
        rows.push_back({static_cast<Field>(field), {{0x1000D, 0}}, {{0x1000C, 0}}});
    }
    // Counting through the enumerators needs the standby fields to stay consecutive. 20 to 28
    // gives nine rows, which brings the table to 27, NoField included.
    for (uint32_t field = Nav1StandbyWhole; field <= ComStandbyFraction; ++field) {
        rows.push_back({static_cast<Field>(field), {}, {}});  // they step the standby word
    }
    for (const Row& row : rows) {
        SCOPED_TRACE("field " + std::to_string(row.field));
        enterField(row.field);
        click(PlusKey);
        EXPECT_EQ(takeEvents(), row.plus);
        click(MinusKey);
        EXPECT_EQ(takeEvents(), row.minus);
        EXPECT_EQ(observeField(), row.field);
    }
}

TEST_F(CduKeys, TheNextKeyVisitsEveryFieldInValueOrderAndWraps)
{
    // From NoField: 1 to 16, then 20 to 29, then 1 again.
    std::vector<Field> cycle;
    // Walks by value, so it leans on the two runs having no holes: 1 to 16 gives 16 fields and 20
    // to 29 gives ten. The jump from 16 to 20 is the reason for two loops.
    for (uint32_t field = Nav1Whole; field <= ClockSeconds; ++field) {
        cycle.push_back(static_cast<Field>(field));
    }
    for (uint32_t field = Nav1StandbyWhole; field <= SimRate; ++field) {
        cycle.push_back(static_cast<Field>(field));
    }
    cycle.push_back(Nav1Whole);

    // Clear brings the unit to NoField, and its events are thrown away so that the first press of
    // next is judged on its own.
    click(ClearKey);
    takeEvents();
    for (size_t i = 0; i < cycle.size(); ++i) {
        SCOPED_TRACE("press " + std::to_string(i + 1));
        click(NextKey);
        // Unlike the radios' line keys, next deselects before every selection. For a standby field
        // selectionEvents has to add nothing, as the ClockSeconds row of the next test expects the
        // deselect pair alone.
        EXPECT_EQ(takeEvents(), kDeselect + selectionEvents(cycle[i]));
        refresh();
        // Only the clock and standby fields show on the unit's own lines.
        bool ownLine = cycle[i] >= ClockHours && cycle[i] <= ComStandbyFraction;
        bool shown = false;
        for (size_t element : {Clock, Nav1Standby, Nav2Standby, AdfStandby, ComStandby}) {
            shown = shown || !(highlight(element) == kNoHighlight);
        }
        // Fields 14 to 28 must show and the rest must not. ClockSeconds (16) does, the next press
        // moves on to a standby line (20), and SimRate (29) leaves all five lines without a
        // highlight.
        EXPECT_EQ(shown, ownLine);
    }
    // The same walk, checked field by field with the oracle.
    for (size_t i = 0; i + 1 < cycle.size(); ++i) {
        // The walk above does not call observeField, so this loop does, entering each field
        // directly. It stops one short to skip the repeated Nav1Whole.
        enterField(cycle[i]);
        EXPECT_EQ(observeField(), cycle[i]) << "field " << cycle[i];
    }
}

TEST_F(CduKeys, TheNextKeysTransitionsSendExactlyTheseEvents)
{
    struct Row {
        Field from;
        std::vector<KeyEventSent> events;
        Field to;
    };
    // Four rows give every event as a number, so they do not rest on kDeselect or selectionEvents.
    // Nav1Whole ends with 0x10069 then 0x10068, the events of its up and down areas: one step each
    // way, for no net change. The simulation rate does likewise with 0x100FD and 0x100FE.
    const Row rows[] = {
        {NoField, {{0x10081, 0}, {0x10080, 0}, {0x10069, 0}, {0x10068, 0}}, Nav1Whole},
        {ClockSeconds, {{0x10081, 0}, {0x10080, 0}}, Nav1StandbyWhole},
        {SimRate, {{0x10081, 0}, {0x10080, 0}, {0x10069, 0}, {0x10068, 0}}, Nav1Whole},
        {ComStandbyFraction, {{0x10081, 0}, {0x10080, 0}, {0x100FD, 0}, {0x100FE, 0}}, SimRate},
        {XpdrDigit2, kDeselect + repeated(0x10075, 8), XpdrDigit3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("from field " + std::to_string(row.from));
        enterField(row.from);
        click(NextKey);
        EXPECT_EQ(takeEvents(), row.events);
        EXPECT_EQ(observeField(), row.to);
    }
}

TEST_F(CduKeys, TheClearKeyDropsTheSelectionAndEveryHighlight)
{
    // The four fields cover two standby lines, the clock, and a transponder digit, which has no
    // highlight on the unit's own lines.
    for (Field field : {Nav1StandbyFraction, AdfStandbyUnits, ClockMinutes, XpdrDigit3}) {
        SCOPED_TRACE("field " + std::to_string(field));
        enterField(field);
        // Draws the highlight before the key is pressed, so that for the clock and standby fields
        // the second refresh has one to take away.
        refresh();
        click(ClearKey);
        EXPECT_EQ(takeEvents(), kDeselect);
        refresh();
        for (size_t element : {Clock, Nav1Standby, Nav2Standby, AdfStandby, ComStandby}) {
            EXPECT_EQ(highlight(element), kNoHighlight) << "element " << element;
        }
        EXPECT_EQ(observeField(), NoField);
    }
}

TEST_F(CduKeys, PlusAndMinusWithNothingSelectedChangeNothing)
{
    // No field is entered or cleared first, so the test relies on the unit starting with none
    // selected. The refresh brings the lines up to date before their texts are copied.
    refresh();
    std::vector<std::string> before;
    for (size_t element = Nav1Label; element <= SimulationRate; ++element) {
        before.push_back(gauge.text(element));
    }
    for (int press = 0; press < 3; ++press) {
        click(PlusKey);
        click(MinusKey);
    }
    EXPECT_TRUE(takeEvents().empty());
    refresh();
    for (size_t element = Nav1Label; element <= SimulationRate; ++element) {
        EXPECT_EQ(gauge.text(element), before[element - Nav1Label]) << "element " << element;
    }
    for (size_t element : {Nav1Standby, Nav2Standby, AdfStandby, ComStandby}) {
        // Texts alone could hide a change too small to show, so the standby results are checked as
        // numbers too and must still be exactly 0.0.
        EXPECT_EQ(result(element), 0.0) << "element " << element;
    }
}

}  // namespace
}  // namespace cdu_test
