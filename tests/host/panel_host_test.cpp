// The host's own services, against a probe gauge made for them: what it
// highlights, how it keeps and checks texts and icon states, how a click finds
// its area, and what it reports when a gauge misbehaves.
#include "host/module/panel_host.h"
#include "host/common/bounded_log.h"
#include "tests/host/probe_control.h"

#include <gtest/gtest.h>

namespace {

using host::Highlight;
using host::KeyEventSent;
using host::LoadedGauge;

class PanelHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gauge.load(ZELTRA_PROBE_MODULE)) << gauge.error();
        control = static_cast<ProbeControl*>(gauge.findSymbol("ProbeControl"));
        ASSERT_NE(control, nullptr);
        *control = ProbeControl{0, 0, 0, 3, 0.0};
        gauge.install(0);
    }

    LoadedGauge gauge;
    ProbeControl* control = nullptr;
};

TEST_F(PanelHost, ALineWithASelectionListHighlightsTheSimulatorsSelectedItem)
{
    gauge.update();
    EXPECT_EQ(gauge.text(SelectionLine), "113.90");
    EXPECT_EQ(gauge.highlight(SelectionLine, 6), (Highlight{0, 2}));
    EXPECT_EQ(gauge.highlight(SelectionLine, 7), (Highlight{4, 5}));
    EXPECT_FALSE(gauge.highlight(SelectionLine, 0).any());
    EXPECT_FALSE(gauge.highlight(SelectionLine, 14).any());
}

TEST_F(PanelHost, ALinesOwnHighlightShowsOnlyOnceItsCallbackWroteOne)
{
    gauge.update();
    EXPECT_FALSE(gauge.highlight(OwnHighlightLine, 0).any())
        << "the pair (0, 0) of the module file highlights nothing";

    const struct {
        int16_t first;
        int16_t last;
        Highlight shown;
    } cases[] = {
        {1, 3, {1, 3}},
        {0, 0, {0, 0}},
        {-1, -1, host::kNoHighlight},
        {4, 5, {4, 5}},
    };
    for (size_t row = 0; row < std::size(cases); ++row) {
        *control = ProbeControl{cases[row].first, cases[row].last, 1, 3, 0.0};
        gauge.update();
        EXPECT_EQ(gauge.highlight(OwnHighlightLine, 6), cases[row].shown) << "row " << row;
    }
}

TEST_F(PanelHost, TextsAreKeptWhenACallbackWritesNothingAndCheckedForTheirTerminator)
{
    const struct {
        uint32_t length;
        const char* shown;
        bool fault;
    } cases[] = {
        {3, "XXX", false},
        {4, "XXXX", false},           // maxLength characters and the NUL: a full buffer
        {0xFFFFFFFF, "XXXX", false},  // nothing written: the text stays
        {0, "", false},
        {5, "XXXXX", true},  // no room left for the NUL
    };
    for (size_t row = 0; row < std::size(cases); ++row) {
        gauge.faults.clear();
        control->textLength = cases[row].length;
        gauge.update();
        EXPECT_EQ(gauge.text(LengthLine), cases[row].shown) << "row " << row;
        EXPECT_EQ(!gauge.faults.empty(), cases[row].fault) << "row " << row;
    }
    EXPECT_EQ(gauge.element(LengthLine).text.size(), 5u) << "maxLength + 1 bytes, no more";
}

TEST_F(PanelHost, AnIconStateOutsideItsRangeOrNotWholeIsReportedAndTheLastGoodOneKept)
{
    const struct {
        double state;
        uint32_t shown;
        bool fault;
    } cases[] = {
        {2.0, 2, false}, {0.0, 0, false}, {3.0, 0, true}, {-1.0, 0, true}, {1.5, 0, true},
    };
    for (size_t row = 0; row < std::size(cases); ++row) {
        gauge.faults.clear();
        control->iconState = cases[row].state;
        gauge.update();
        EXPECT_EQ(gauge.iconState(StateIcon), cases[row].shown) << "row " << row;
        EXPECT_EQ(!gauge.faults.empty(), cases[row].fault) << "row " << row;
    }
}

TEST_F(PanelHost, AClickGoesToTheFirstChildInListOrderWhoseBoxHoldsThePoint)
{
    const struct {
        int32_t x;
        int32_t y;
        int record;
    } cases[] = {
        // clang-format off
        {5, 5, 4},      // inside the tooltip parent too, which takes no click
        {0, 0, 4},
        {15, 15, 4},    // where areas 4 and 5 overlap, the earlier wins
        {20, 20, 5},    // boxes end before x + width
        {29, 29, 5},
        {30, 30, -1},
        {45, 5, 6},
        {-1, 0, -1},
        // clang-format on
    };
    for (size_t row = 0; row < std::size(cases); ++row) {
        EXPECT_EQ(gauge.findArea(cases[row].x, cases[row].y), cases[row].record) << "row " << row;
    }
}

TEST_F(PanelHost, AKeyAreaMakesTheHostSendItsEventAndAHandlerAreaRunsItsHandler)
{
    std::vector<KeyEventSent> forwarded;
    gauge.onKeyEvent = [&](KeyEventId event, uint32_t value) {
        forwarded.push_back(KeyEventSent{event, value});
    };
    EXPECT_TRUE(gauge.clickArea(4));
    EXPECT_TRUE(gauge.clickAt(25, 25));
    EXPECT_FALSE(gauge.clickArea(2)) << "a parent takes no click";
    EXPECT_FALSE(gauge.clickArea(0));
    const std::vector<KeyEventSent> expected = {{0x1002C, 0}, {0x100FF, 0}};
    EXPECT_EQ(gauge.keyEvents, expected);
    EXPECT_EQ(forwarded, expected);
    EXPECT_TRUE(gauge.faults.empty());
}

TEST_F(PanelHost, ACallOfAnUnusedServiceSlotIsReported)
{
    EXPECT_TRUE(gauge.clickArea(6));
    ASSERT_EQ(gauge.faults.size(), 1u);
    EXPECT_NE(gauge.faults[0].find("unused service slot 30"), std::string::npos) << gauge.faults[0];
}

TEST_F(PanelHost, NoClickIsDeliveredOnceTheGaugeIsKilled)
{
    gauge.kill();
    EXPECT_FALSE(gauge.mouseAreasRegistered());
    EXPECT_FALSE(gauge.clickArea(4));
    EXPECT_EQ(gauge.findArea(5, 5), -1);
    EXPECT_TRUE(gauge.keyEvents.empty());
}

// A session of any length keeps the host's records bounded: the newest service
// calls and key events, the first faults and a count of the rest.
TEST_F(PanelHost, WhatTheHostKeepsOfALongSessionIsBounded)
{
    control->iconState = 7.0;  // a fault at every pass
    const size_t passes = 5 * host::kRecentEntries;
    for (size_t n = 0; n < passes; ++n) {
        gauge.update();
        gauge.clickArea(4);
    }
    EXPECT_LE(gauge.serviceCalls.size(), 2 * host::kRecentEntries);
    EXPECT_GE(gauge.serviceCalls.size(), host::kRecentEntries);
    EXPECT_LE(gauge.keyEvents.size(), 2 * host::kRecentEntries);
    EXPECT_GE(gauge.keyEvents.size(), host::kRecentEntries);
    EXPECT_EQ(gauge.serviceCalls.back().slot, static_cast<uint32_t>(SlotElementListUpdate))
        << "the newest are kept";
    EXPECT_EQ(gauge.faults.size(), LoadedGauge::kKeptFaults);
    EXPECT_EQ(gauge.faultsDropped, passes - LoadedGauge::kKeptFaults);
}

}  // namespace
