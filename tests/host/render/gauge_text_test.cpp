// A gauge's text boxes drawn: the box's colours, the text kept in its box,
// highlights, the selection list, colour words, draw flags, and every box the
// gauges use; checked by the colour of each pixel, not by glyph shapes.
#include "host/render/gauge_renderer.h"

#include "hand_made_gauge.h"

#include <gtest/gtest.h>

namespace {

// Whether a pixel shows text ink and of which colour: red text, blue
// highlight, on black.
char inkAt(const RgbImage& picture, int32_t x, int32_t y)
{
    Rgb pixel = picture.at(x, y);
    if (pixel.red > 64 && pixel.blue == 0 && pixel.green == 0) {
        return 'R';
    }
    if (pixel.blue > 64 && pixel.red == 0 && pixel.green == 0) {
        return 'B';
    }
    return pixel == kPureBlack || (pixel.red < 64 && pixel.blue < 64 && pixel.green == 0) ? '.'
                                                                                          : '?';
}

struct Ink {
    std::string runs;  // one letter per run of inked columns, left to right
    int32_t left = -1, right = -1, top = -1, bottom = -1;  // inked extent, inclusive
};

Ink inkIn(const RgbImage& picture, int32_t x0, int32_t y0, int32_t width, int32_t height)
{
    Ink ink;
    char previous = '.';
    for (int32_t x = x0; x < x0 + width; ++x) {
        char column = '.';
        for (int32_t y = y0; y < y0 + height; ++y) {
            char here = inkAt(picture, x, y);
            if (here == '.') {
                continue;
            }
            column = column == '.' || column == here ? here : '?';
            ink.top = ink.top < 0 ? y : std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
        if (column != '.') {
            ink.left = ink.left < 0 ? x : ink.left;
            ink.right = x;
            if (column != previous) {
                ink.runs += column;
            }
        }
        previous = column;
    }
    return ink;
}

TEST(GaugeRenderer, TextBoxFillsItsBoxWithTheBackColourAndNothingElse)
{
    HandMadeGauge panel;
    StringElement& box = panel.addText(5, 6, 12, 7, 3, 0);
    box.backColour = 0x00080808;
    panel.install();
    panel.setText(1, "");
    RgbImage picture = panel.render();
    for (int32_t y = 0; y < picture.height(); ++y) {
        for (int32_t x = 0; x < picture.width(); ++x) {
            bool inside = x >= 5 && x < 17 && y >= 6 && y < 13;
            EXPECT_EQ(picture.at(x, y), inside ? (Rgb{8, 8, 8}) : kBackground)
                << "(" << x << ", " << y << ")";
        }
    }
}

TEST(GaugeRenderer, TextNeverSpillsOutOfItsBox)
{
    HandMadeGauge panel;
    panel.addText(10, 10, 12, 8, 2, 0);
    panel.addText(10, 20, 12, 8, 2, DrawCentred);
    panel.install();
    panel.setText(1, "WW");
    panel.setText(2, "WW");
    // Too long for the box, as a faulty gauge might write it.
    std::memcpy(panel.gauge.element(1).text.data(), "WWWWWW", 3);
    RgbImage picture = panel.render();
    for (int32_t y = 0; y < picture.height(); ++y) {
        for (int32_t x = 0; x < picture.width(); ++x) {
            bool inBox = x >= 10 && x < 22 && ((y >= 10 && y < 18) || (y >= 20 && y < 28));
            if (!inBox) {
                EXPECT_EQ(picture.at(x, y), kBackground) << "(" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_NE(inkIn(picture, 10, 10, 12, 8).runs, "");
}

TEST(GaugeRenderer, HighlightedCharactersShowInTheHighlightColour)
{
    // '|' glyphs stand apart, so each character is one run of inked columns.
    struct Case {
        const char* name;
        int16_t first;
        int16_t last;
        uint32_t drawFlags;
        const char* expectedRuns;
    };
    const Case cases[] = {
        {"no highlight, from the top-left", -1, -1, DrawTopLeft, "RRRRR"},
        {"load value (0, 0): no highlight", 0, 0, DrawTopLeft, "RRRRR"},
        {"middle characters", 1, 2, DrawTopLeft, "RBBRR"},
        {"first character alone", 0, 1, DrawCentred, "BBRRR"},
        {"range past the end of the text", 3, 9, DrawCentred, "RRRBB"},
    };
    for (const Case& c : cases) {
        HandMadeGauge panel(80, 30);
        StringElement& box = panel.addText(4, 5, 60, 18, 6, c.drawFlags);
        box.highlightFirst = c.first;
        box.highlightLast = c.last;
        panel.install();
        panel.setText(1, "|||||");
        EXPECT_EQ(inkIn(panel.render(), 4, 5, 60, 18).runs, c.expectedRuns) << c.name;
    }
}

TEST(GaugeRenderer, SelectionListHighlightsTheSimulatorsSelectedEntry)
{
    const SelectionEntry selections[] = {{6, 0, 2}, {7, 4, 5}, {0, 0, 0}};
    struct Case {
        uint32_t selection;
        const char* expectedRuns;
    };
    const Case cases[] = {{0, "RRRRRR"}, {6, "BBBRRR"}, {7, "RRRRBB"}, {8, "RRRRRR"}};
    for (const Case& c : cases) {
        HandMadeGauge panel(80, 30);
        StringElement& box = panel.addText(4, 5, 60, 18, 6, DrawCentred);
        box.selectionList = selections;
        panel.install();
        panel.setText(1, "||||||");
        EXPECT_EQ(inkIn(panel.render(c.selection), 4, 5, 60, 18).runs, c.expectedRuns)
            << "selection " << c.selection;
    }
}

TEST(GaugeRenderer, TextColoursComeFromTheWindowsColourWords)
{
    // White on black with yellow highlight, as the panel's windows have them.
    HandMadeGauge panel(60, 30);
    StringElement& box = panel.addText(2, 3, 50, 16, 5, DrawTopLeft);
    box.textColour = 0x00FFFFFF;
    box.highlightColour = 0x0000FFFF;
    box.highlightFirst = 3;
    box.highlightLast = 4;
    panel.install();
    panel.setText(1, "88888");
    RgbImage picture = panel.render();
    bool sawWhite = false, sawYellow = false;
    for (int32_t y = 3; y < 19; ++y) {
        for (int32_t x = 2; x < 52; ++x) {
            Rgb pixel = picture.at(x, y);
            sawWhite = sawWhite || pixel == kWhite;
            sawYellow = sawYellow || pixel == Rgb{255, 255, 0};
            // Anti-aliased edges mix the colour with black, never another hue.
            if (pixel.blue != 0) {
                EXPECT_TRUE(pixel.red == pixel.blue && pixel.green == pixel.blue)
                    << "(" << x << ", " << y << ")";
            }
            EXPECT_EQ(pixel.red, pixel.green) << "(" << x << ", " << y << ")";
        }
    }
    EXPECT_TRUE(sawWhite);
    EXPECT_TRUE(sawYellow);
}

TEST(GaugeRenderer, DrawFlagsPlaceTheTextTopLeftOrCentred)
{
    HandMadeGauge panel(100, 100);
    panel.addText(10, 10, 60, 40, 6, DrawTopLeft);
    panel.addText(10, 55, 60, 40, 6, DrawCentred);
    panel.install();
    panel.setText(1, "|");
    panel.setText(2, "|");
    RgbImage picture = panel.render();

    Ink topLeft = inkIn(picture, 10, 10, 60, 40);
    ASSERT_EQ(topLeft.runs, "R");
    EXPECT_LT(topLeft.left, 10 + 8);
    EXPECT_LT(topLeft.top, 10 + 6);

    Ink centred = inkIn(picture, 10, 55, 60, 40);
    ASSERT_EQ(centred.runs, "R");
    EXPECT_NEAR((centred.left + centred.right) / 2.0, 10 + 30, 2.0);
    EXPECT_NEAR((centred.top + centred.bottom) / 2.0, 55 + 20, 3.0);
}

TEST(GaugeRenderer, TextFitsEveryBoxTheGaugesUse)
{
    // Box sizes and capacities of the panel's windows and the unit's lines:
    // a full-length text leaves ink inside the box, none clipped at its edges.
    struct Case {
        const char* name;
        int32_t width;
        int32_t height;
        uint32_t maxLength;
        uint32_t drawFlags;
        const char* text;
    };
    const Case cases[] = {
        {"HDG window", 30, 16, 3, DrawTopLeft, "888"},
        {"ALT window", 50, 16, 5, DrawTopLeft, "88888"},
        {"CDU label", 40, 18, 5, DrawCentred, "NAV1 "},
        {"CDU frequency", 60, 18, 6, DrawCentred, "888.88"},
        {"CDU clock", 90, 18, 9, DrawTopLeft, "88:88:88 "},
        {"CDU simulation rate", 40, 18, 4, DrawTopLeft, "8888"},
    };
    for (const Case& c : cases) {
        HandMadeGauge panel(120, 40);
        panel.addText(10, 10, c.width, c.height, c.maxLength, c.drawFlags);
        panel.install();
        panel.setText(1, c.text);
        Ink ink = inkIn(panel.render(), 10, 10, c.width, c.height);
        ASSERT_FALSE(ink.runs.empty()) << c.name;
        EXPECT_GT(ink.left, 10) << c.name;
        EXPECT_LT(ink.right, 10 + c.width - 1) << c.name;
        EXPECT_GT(ink.top, 10) << c.name;
        EXPECT_LT(ink.bottom, 10 + c.height - 1) << c.name;
        // Legible: the digits stand at least half the box high.
        EXPECT_GE(ink.bottom - ink.top + 1, c.height / 2) << c.name;
    }
}

}  // namespace
