// Drawing a gauge as the host sees it: a hand-made element tree installed in
// a LoadedGauge, drawn over known bitmaps, checked pixel by pixel (colours
// and places, not glyph shapes).
#include "host/render/gauge_renderer.h"
#include "host/render/png_writer.h"

#include "bitmap_fixtures.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>

namespace {

const Rgb kBackground{10, 20, 30};
const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};
constexpr uint32_t kRedWord = 0x000000FF;
constexpr uint32_t kBlueWord = 0x00FF0000;
constexpr uint32_t kBlackWord = 0x00000000;

// A gauge made by hand: the background and the children a test adds, in order.
class HandMadeGauge {
public:
    explicit HandMadeGauge(int32_t width = 40, int32_t height = 30)
    {
        root_.header.kind = KindStaticImage;
        root_.header.bitmapId = 0x1000;
        root_.header.imageFlags = ImageTransparent;
        bitmaps.add(0x1000, filled(width, height, kBackground));
    }

    ElementHeader& addImage(int32_t bitmapId, int32_t x, int32_t y, uint32_t imageFlags)
    {
        StaticImageElement& image = images_.emplace_back();
        // clang-format off
        image.header = ElementHeader{KindStaticImage, bitmapId, x, y, {}, nullptr, 0, nullptr,
                                     nullptr, imageFlags, 0, 0};
        // clang-format on
        children_.push_back(&image.header);
        return image.header;
    }

    IconElement& addIcon(int32_t bitmapId, int32_t x, int32_t y, uint32_t stateCount)
    {
        IconElement& icon = icons_.emplace_back();
        icon.header =
            ElementHeader{KindIcon, bitmapId, x, y, {}, nullptr, 0, nullptr, nullptr, 0x3, 0, 0};
        icon.stateCount = stateCount;
        children_.push_back(&icon.header);
        return icon;
    }

    // A box with red text and blue highlights on black, unless a test
    // changes the colours.
    StringElement& addText(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t maxLength,
                           uint32_t drawFlags)
    {
        StringElement& text = texts_.emplace_back();
        text.header =
            ElementHeader{KindString, kNoBitmap, x, y, {}, nullptr, 0, nullptr, nullptr, 0x6, 0, 0};
        text.boxWidth = width;
        text.boxHeight = height;
        text.textColour = kRedWord;
        text.backColour = kBlackWord;
        text.highlightColour = kBlueWord;
        std::memcpy(text.fontFace, kFontFace, sizeof kFontFace);
        text.drawFlags = drawFlags;
        text.maxLength = maxLength;
        children_.push_back(&text.header);
        return text;
    }

    // Installs the tree as the element-list install does; children numbered from 1.
    host::LoadedGauge& install()
    {
        children_.push_back(nullptr);
        root_.header.children = children_.data();
        gauge.bitmapSizes = bitmaps.imageRecords();
        gauge.installElements(&root_.header);
        return gauge;
    }

    void setText(size_t child, const std::string& text)
    {
        std::vector<char>& buffer = gauge.element(child).text;
        ASSERT_LT(text.size(), buffer.size());
        std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
    }

    RgbImage render(uint32_t selection = 0)
    {
        RgbImage picture;
        std::string error;
        EXPECT_TRUE(renderGauge(gauge, bitmaps, selection, picture, error)) << error;
        return picture;
    }

    BitmapLibrary bitmaps;
    host::LoadedGauge gauge;

private:
    StaticImageElement root_{};
    std::deque<StaticImageElement> images_;
    std::deque<IconElement> icons_;
    std::deque<StringElement> texts_;
    std::vector<ElementHeader*> children_;
};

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
        EXPECT_EQ(picture.at(12, 21), c.colour) << "state " << c.state;
        EXPECT_EQ(picture.at(13, 21), kBackground) << "state " << c.state;
    }
}

TEST(GaugeRenderer, ChildrenDrawInOrderAndAreClippedToThePicture)
{
    HandMadeGauge panel(6, 4);
    panel.bitmaps.add(0x2000, filled(3, 3, kRed));
    panel.bitmaps.add(0x2003, filled(3, 3, kGreen));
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
        panel.install().element(1).iconState = 1;
        EXPECT_FALSE(renderGauge(panel.gauge, panel.bitmaps, 0, picture, error));
        EXPECT_NE(error.find("bitmap 0x2013 of child 1 in state 1"), std::string::npos) << error;
    }
    {
        HandMadeGauge panel;
        panel.install();
        BitmapLibrary empty;
        EXPECT_FALSE(renderGauge(panel.gauge, empty, 0, picture, error));
        EXPECT_NE(error.find("background bitmap 0x1000"), std::string::npos) << error;
    }
    {
        host::LoadedGauge notInstalled;
        BitmapLibrary empty;
        EXPECT_FALSE(renderGauge(notInstalled, empty, 0, picture, error));
        EXPECT_NE(error.find("install"), std::string::npos) << error;
    }
}

// ---- Text boxes --------------------------------------------------------------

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

// ---- The PNG file --------------------------------------------------------------

TEST(GaugeRenderer, PngFileHoldsTheRenderedPicture)
{
    HandMadeGauge panel(20, 10);
    panel.bitmaps.add(0x1500, imageOf(2, 1, {kRed, kBlue}));
    panel.addImage(0x1500, 3, 4, 0x5);
    panel.addText(8, 2, 10, 8, 1, DrawCentred);
    panel.install();
    panel.setText(2, "8");
    std::string path = std::string(ZELTRA_RENDER_OUTPUT) + "/round_trip.png";
    std::string error;
    ASSERT_TRUE(renderGaugePng(panel.gauge, panel.bitmaps, 0, path, error)) << error;

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0)
        << image.message;
    RgbImage expected = panel.render();
    ASSERT_EQ(image.width, 20u);
    ASSERT_EQ(image.height, 10u);
    EXPECT_EQ(std::memcmp(pixels.data(), expected.data(), pixels.size()), 0);

    // Beside it, the text box: where it is, its colours, highlights and text.
    std::ifstream boxes(std::string(ZELTRA_RENDER_OUTPUT) + "/round_trip.boxes");
    std::string line;
    ASSERT_TRUE(std::getline(boxes, line));
    EXPECT_EQ(line, "8 2 10 8 FF0000 000000 0000FF [.] \"8\"");
    EXPECT_FALSE(std::getline(boxes, line));
}

TEST(GaugeRenderer, PngFilesOfEverySizeReadBackExactly)
{
    // The image data goes in stored blocks of at most 65535 bytes: one row of
    // 21845 pixels and its filter byte fill one block and one byte of the next.
    struct Size {
        int32_t width;
        int32_t height;
    };
    for (Size size : {Size{1, 1}, Size{21845, 1}, Size{21845, 2}, Size{300, 250}}) {
        RgbImage picture(size.width, size.height);
        for (int32_t y = 0; y < size.height; ++y) {
            for (int32_t x = 0; x < size.width; ++x) {
                picture.set(x, y,
                            Rgb{static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                static_cast<uint8_t>(x * 7 + y * 13)});
            }
        }
        std::string path = std::string(ZELTRA_RENDER_OUTPUT) + "/sized.png";
        std::string error;
        ASSERT_TRUE(writePng(picture, path, error)) << error;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
        image.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
        ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0)
            << size.width << " x " << size.height << ": " << image.message;
        ASSERT_EQ(image.width, static_cast<uint32_t>(size.width));
        ASSERT_EQ(image.height, static_cast<uint32_t>(size.height));
        EXPECT_EQ(std::memcmp(pixels.data(), picture.data(), pixels.size()), 0)
            << size.width << " x " << size.height;
    }
}

TEST(GaugeRenderer, APictureOfTheHostsOwnIsToldFromAnyOtherFile)
{
    std::string ours = std::string(ZELTRA_RENDER_OUTPUT) + "/ours.png";
    std::string theirs = std::string(ZELTRA_RENDER_OUTPUT) + "/theirs.png";
    std::string error;
    ASSERT_TRUE(writePng(RgbImage(3, 2), ours, error)) << error;
    EXPECT_TRUE(isHostPng(ours));

    // The same pixels written by another encoder, then a file that is no PNG.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 3;
    image.height = 2;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(18, 0);
    ASSERT_NE(png_image_write_to_file(&image, theirs.c_str(), 0, pixels.data(), 0, nullptr), 0);
    EXPECT_FALSE(isHostPng(theirs));
    std::ofstream(theirs) << "notes";
    EXPECT_FALSE(isHostPng(theirs));
    EXPECT_FALSE(isHostPng(std::string(ZELTRA_RENDER_OUTPUT) + "/missing.png"));
}

TEST(GaugeRenderer, UnwritablePngPathIsReported)
{
    HandMadeGauge panel;
    panel.install();
    std::string error;
    EXPECT_FALSE(renderGaugePng(panel.gauge, panel.bitmaps, 0, "/nonexistent/gauge.png", error));
    EXPECT_NE(error.find("/nonexistent/gauge.png"), std::string::npos) << error;
}

}  // namespace
