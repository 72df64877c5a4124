// Drawing a gauge as the host sees it: a hand-made element tree installed in
// a LoadedGauge, drawn over known bitmaps, checked pixel by pixel (colours
// and places, not glyph shapes): the background, images and icons, children
// in order, and what fails.
#include "host/render/gauge_renderer.h"

#include "hand_made_gauge.h"

#include <gtest/gtest.h>

namespace {

// Each test builds a HandMadeGauge, adds bitmaps and child elements, installs it and then reads
// single pixels of the rendered picture. Elements are added before install(), and state that
// changes, such as an icon's, is set on the installed element afterwards. Child elements count
// from 1 in the order they were added. Bitmaps are plain colours, so one pixel tells which of them
// was drawn there. The failure cases call renderGauge() directly to get at the error text.
TEST(GaugeRenderer, BackgroundFixesThePictureSizeAndFillsIt)
{
    HandMadeGauge panel(7, 5);
    panel.install();
    EXPECT_EQ(panel.render(), filled(7, 5, kBackground));
}

TEST(GaugeRenderer, PureBlackIsLeftUndrawnOnlyWhereTheElementAsks)
{
    // Near-black stays: only (0, 0, 0) is left out.
    const RgbImage image = imageOf(2, 2, {kPureBlack, kWhite, Rgb{0, 0, 1}, kPureBlack});
    struct Case {
        const char* name;
        uint32_t imageFlags;
        Rgb expectedAtBlack;
    };
    // The lowest flag bit decides: 1 and 5 have it and let the background through, 2 and 0 lack it
    // and paint the black.
    const Case cases[] = {
        {"transparent (flags 1)", 0x1, kBackground},
        {"legend overlay (flags 5)", 0x5, kBackground},
        {"opaque (flags 2)", 0x2, kPureBlack},
        {"opaque (flags 0)", 0x0, kPureBlack},
    };
    for (const Case& c : cases) {
        HandMadeGauge panel;
        panel.bitmaps.add(0x1500, image);
        panel.addImage(0x1500, 3, 4, c.imageFlags);
        panel.install();
        RgbImage picture = panel.render();
        EXPECT_EQ(picture.at(3, 4), c.expectedAtBlack) << c.name;
        EXPECT_EQ(picture.at(4, 4), kWhite) << c.name;
        EXPECT_EQ(picture.at(3, 5), (Rgb{0, 0, 1})) << c.name;
        EXPECT_EQ(picture.at(4, 5), c.expectedAtBlack) << c.name;
        // The image covers x 3 to 4, so these pixels just left and right of it must stay
        // untouched.
        EXPECT_EQ(picture.at(2, 4), kBackground) << c.name;
        EXPECT_EQ(picture.at(5, 4), kBackground) << c.name;
    }
}

TEST(GaugeRenderer, IconStateKShowsBitmapIdPlusThreeTimesK)
{
    // 0x2011 and 0x2012 exist only to show up if a state picked id + k.
    const struct {
        uint32_t state;
        Rgb colour;
    } cases[] = {{0, kRed}, {1, kGreen}, {2, kBlue}};
    // State 2 must show 0x2010 + 3 * 2 = 0x2016, the blue one.
    for (const auto& c : cases) {
        HandMadeGauge panel;
        panel.bitmaps.add(0x2010, filled(3, 2, kRed));
        panel.bitmaps.add(0x2011, filled(3, 2, kWhite));
        panel.bitmaps.add(0x2012, filled(3, 2, kWhite));
        panel.bitmaps.add(0x2013, filled(3, 2, kGreen));
        panel.bitmaps.add(0x2016, filled(3, 2, kBlue));
        panel.addIcon(0x2010, 10, 20, 3);
        panel.install().element(1).iconState = c.state;
        RgbImage picture = panel.render();
        EXPECT_EQ(picture.at(10, 20), c.colour) << "state " << c.state;
        // The last pixel of a 3 x 2 icon at (10, 20) is (12, 21); x = 13 is already outside.
        EXPECT_EQ(picture.at(12, 21), c.colour) << "state " << c.state;
        EXPECT_EQ(picture.at(13, 21), kBackground) << "state " << c.state;
    }
}

TEST(GaugeRenderer, ChildrenDrawInOrderAndAreClippedToThePicture)
{
    HandMadeGauge panel(6, 4);
    panel.bitmaps.add(0x2000, filled(3, 3, kRed));
    panel.bitmaps.add(0x2003, filled(3, 3, kGreen));
    // Placed at -1, this 3 x 3 image keeps only columns and rows 0 to 1. The next covers 1 to 3,
    // so the two share (1, 1). The last, at (5, 3), has a single pixel inside the 6 x 4 picture.
    panel.addImage(0x2000, -1, -1, 0);
    panel.addImage(0x2003, 1, 1, 0);
    panel.addImage(0x2000, 5, 3, 0);
    panel.install();
    RgbImage picture = panel.render();
    EXPECT_EQ(picture.at(0, 0), kRed);
    EXPECT_EQ(picture.at(1, 1), kGreen);  // the later child covers the earlier
    EXPECT_EQ(picture.at(3, 3), kGreen);
    EXPECT_EQ(picture.at(5, 3), kRed);
    EXPECT_EQ(picture.at(4, 0), kBackground);
}

TEST(GaugeRenderer, MissingBitmapsOrAnUninstalledGaugeFailWithAReason)
{
    std::string error;
    RgbImage picture;
    {
        HandMadeGauge panel;
        panel.addIcon(0x2010, 0, 0, 3);
        panel.bitmaps.add(0x2010, filled(1, 1, kRed));
        // State 1 needs 0x2010 + 3 = 0x2013, which was not added; the bitmap for state 0 is there
        // but must not stand in for it.
        panel.install().element(1).iconState = 1;
        EXPECT_FALSE(renderGauge(panel.gauge, panel.bitmaps, 0, picture, error));
        EXPECT_NE(error.find("bitmap 0x2013 of child 1 in state 1"), std::string::npos) << error;
    }
    {
        HandMadeGauge panel;
        panel.install();
        // The panel's own bitmaps are left out of the call, so even the background cannot be
        // found.
        BitmapLibrary empty;
        EXPECT_FALSE(renderGauge(panel.gauge, empty, 0, picture, error));
        EXPECT_NE(error.find("background bitmap 0x1000"), std::string::npos) << error;
    }
    {
        host::LoadedGauge notInstalled;
        BitmapLibrary empty;
        EXPECT_FALSE(renderGauge(notInstalled, empty, 0, picture, error));
        // The library is empty as well, yet the reason must speak of installing, the earlier of
        // the two problems.
        EXPECT_NE(error.find("install"), std::string::npos) << error;
    }
}

}  // namespace
