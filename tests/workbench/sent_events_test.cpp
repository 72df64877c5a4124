// Key events named by what they do for the gauge that sent them: the radio
// unit's selection runs and its deselect pair as one entry each, anything
// else (and the same numbers from another gauge) by the simulator's names.
#include "host/scenario/sent_events.h"

#include "framework/key_events.h"

#include <gtest/gtest.h>

namespace {

using host::KeyEventSent;

TEST(SentEvents, TheRadioUnitsRunsReadAsWhatTheyDoAndAnythingElseByItsOwnName)
{
    const host::GaugeNames* fmc = host::findGaugeNames("fmc");
    const host::GaugeNames* mcp = host::findGaugeNames("mcp");
    // Eight equal increases are the run that is recognised and seven fall one short, so the two
    // lists stand on either side of that length.
    const std::vector<KeyEventSent> eightDigitTwo(8, KeyEventSent{KeyXpdrDigit2Increase, 0});
    const std::vector<KeyEventSent> sevenDigitTwo(7, KeyEventSent{KeyXpdrDigit2Increase, 0});
    struct Case {
        const char* what;
        const host::GaugeNames* gauge;
        std::vector<KeyEventSent> events;
        std::vector<std::string> meanings;
    };
    // A pair counts when it is the increase, then the decrease, both with value 0. Swapping them
    // or giving one a value leaves two separate events, and so does sending the pair from a gauge
    // other than fmc or from none.
    const Case cases[] = {
        {"the deselect pair",
         fmc,
         {{KeyVor2CourseIncrease, 0}, {KeyVor2CourseDecrease, 0}},
         {"deselect: the simulator's selection taken off the unit's lines"}},
        {"a selection pair",
         fmc,
         {{KeyComFractionIncrease, 0}, {KeyComFractionDecrease, 0}},
         {"select COM fraction in the simulator"}},
        {"eight digit increases", fmc, eightDigitTwo, {"select XPDR digit 2 in the simulator"}},
        {"seven are no run", fmc, sevenDigitTwo,
         std::vector<std::string>(7, "XPDR digit 2 increase")},
        {"a pair the other way round",
         fmc,
         {{KeyVor2CourseDecrease, 0}, {KeyVor2CourseIncrease, 0}},
         {"VOR2 course decrease", "VOR2 course increase"}},
        {"a pair with a value",
         fmc,
         {{KeyVor2CourseIncrease, 1}, {KeyVor2CourseDecrease, 0}},
         {"VOR2 course increase", "VOR2 course decrease"}},
        {"a run among others",
         fmc,
         {{KeyNav1Set, 0x1390}, {KeyVor2CourseIncrease, 0}, {KeyVor2CourseDecrease, 0}},
         {"NAV1 set", "deselect: the simulator's selection taken off the unit's lines"}},
        {"the same pair from the panel",
         mcp,
         {{KeyVor2CourseIncrease, 0}, {KeyVor2CourseDecrease, 0}},
         {"VOR2 course increase", "VOR2 course decrease"}},
        {"no gauge",
         nullptr,
         {{KeyVor2CourseIncrease, 0}, {KeyVor2CourseDecrease, 0}},
         {"VOR2 course increase", "VOR2 course decrease"}},
    };
    for (const Case& test : cases) {
        std::vector<host::SentEvents> described = host::describeSentEvents(test.gauge, test.events);
        std::vector<std::string> meanings;
        // Counts events over the entries, so one dropped or put in two entries shows even if the
        // meanings match. The run among others gives 1 + 2 = 3; eight digit increases give one
        // entry of 8, seven give 7 entries of 1.
        size_t events = 0;
        for (const host::SentEvents& entry : described) {
            meanings.push_back(entry.meaning);
            events += entry.events.size();
        }
        EXPECT_EQ(meanings, test.meanings) << test.what;
        // Compared with the number sent, not with the number of entries, which is smaller where a
        // run was merged.
        EXPECT_EQ(events, test.events.size()) << test.what << ": every event in one entry";
    }
}

TEST(SentEvents, TheirTextGivesEachNumberAndAValueOnlyWhereOneWasSent)
{
    const std::vector<KeyEventSent> events = {{KeyVor2CourseIncrease, 0}, {KeyNav1Set, 0x1390}};
    // A value of 0 is taken as none and leaves the bare number, while 0x1390 follows its event
    // after an equals sign. Events are parted by a space, the form the repl's log shows too.
    EXPECT_EQ(host::sentEventsText(events), "0x10081 0x100AC=0x1390");
    EXPECT_EQ(host::sentEventsText({}), "");
}

}  // namespace
