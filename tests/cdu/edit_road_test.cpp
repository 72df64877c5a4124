// One edit from start to finish, as a pilot makes it: select the NAV1
// standby, step it, swap it in, with a simulator that applies the set event.
#include "tests/cdu/cdu_fixture.h"

namespace cdu_test {
namespace {

TEST_F(Cdu, ANav1EditGoesFromRightLineKeyThroughPlusToTransfer)
{
    // The simulator: the NAV1 set event becomes the NAV1 frequency.
    gauge.onKeyEvent = [this](KeyEventId event, uint32_t value) {
        if (event == 0x100AC) {
            gauge.variables().setInteger(TokenNav1Frequency, value);
        }
    };
    gauge.variables().setInteger(TokenNav1Frequency, 0x1130);
    refresh();
    EXPECT_EQ(gauge.text(Nav1Active), "111.30");
    EXPECT_EQ(gauge.text(Nav1Standby), "108.00");
    EXPECT_EQ(highlight(Nav1Standby), kNoHighlight);

    click(Nav1RightKey);
    EXPECT_EQ(takeEvents(), (std::vector<KeyEventSent>{{0x10081, 0}, {0x10080, 0}}));
    refresh();
    EXPECT_EQ(result(Nav1Standby), 1.0);
    EXPECT_EQ(gauge.text(Nav1Standby), "108.00");
    EXPECT_EQ(highlight(Nav1Standby), (Highlight{0, 2}));

    click(PlusKey);
    EXPECT_TRUE(takeEvents().empty());
    refresh();
    EXPECT_EQ(result(Nav1Standby), 1.0);
    EXPECT_EQ(gauge.text(Nav1Standby), "109.00");
    EXPECT_EQ(highlight(Nav1Standby), (Highlight{0, 2}));

    click(TransferKey);
    EXPECT_EQ(takeEvents(), (std::vector<KeyEventSent>{{0x100AC, 0x0900}}));
    refresh();
    EXPECT_EQ(gauge.text(Nav1Active), "109.00");
    EXPECT_EQ(gauge.text(Nav1Standby), "111.30");
    EXPECT_EQ(highlight(Nav1Standby), (Highlight{0, 2}));
    EXPECT_EQ(gauge.text(Nav2Standby), "108.00");
}

TEST_F(Cdu, AClickOnTheNav1StandbyDigitsFindsTheirArea)
{
    refresh();
    ASSERT_TRUE(gauge.clickAt(160, 15));  // the whole part's increase half
    EXPECT_EQ(takeEvents(), kDeselect);
    refresh();
    EXPECT_EQ(gauge.text(Nav1Standby), "109.00");
    EXPECT_EQ(highlight(Nav1Standby), (Highlight{0, 2}));
    ASSERT_TRUE(gauge.clickAt(170, 20));  // the fraction's decrease half
    refresh();
    EXPECT_EQ(gauge.text(Nav1Standby), "109.95");
    EXPECT_EQ(highlight(Nav1Standby), (Highlight{4, 5}));
}

}  // namespace
}  // namespace cdu_test
