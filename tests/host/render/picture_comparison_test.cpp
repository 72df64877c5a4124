// The comparison of a native and a Windows picture is tight enough to catch
// a wrong text, colour or highlight, and loose only by the few edge pixels
// two font rasterisers may round apart.
#include "tests/host/render/picture_comparison.h"

#include "host/render/text_painter.h"

#include <gtest/gtest.h>

namespace {

const Rgb kPanel{90, 100, 110};
// The gauges' two kinds of box: an MCP window (white on black, 16 high) and
// a CDU line (green on near-black, 18 high, centred).
struct BoxKind {
    const char* name;
    int32_t width;
    int32_t height;
    size_t capacity;
    uint32_t format;
    Rgb text;
    Rgb back;
    Rgb highlight;
};
const BoxKind kBoxKinds[] = {
    {"MCP window", 50, 16, 5, 0, {255, 255, 255}, {0, 0, 0}, {255, 255, 0}},
    {"CDU line", 60, 18, 6, 0x25, {0, 255, 0}, {8, 8, 8}, {255, 128, 0}},
};

TextBox boxOf(const BoxKind& kind, const std::string& text)
{
    return TextBox{4,
                   3,
                   kind.width,
                   kind.height,
                   kind.capacity,
                   kind.format,
                   text,
                   std::vector<bool>(text.size(), false),
                   kind.text,
                   kind.back,
                   kind.highlight,
                   "Courier New",
                   400,
                   1};
}

RgbImage draw(const TextBox& box)
{
    RgbImage picture(box.width + 8, box.height + 6);
    for (int32_t y = 0; y < picture.height(); ++y) {
        for (int32_t x = 0; x < picture.width(); ++x) {
            picture.set(x, y, kPanel);
        }
    }
    TextPainter painter;
    std::string error;
    EXPECT_TRUE(painter.open(kTextFontPath, error)) << error;
    painter.draw(picture, box);
    return picture;
}

BoxOnPicture onPicture(const TextBox& box)
{
    return BoxOnPicture{
        box.x,          box.y,          box.width,           box.height,
        box.textColour, box.backColour, box.highlightColour, "\"" + box.text + "\""};
}

std::vector<std::string> compare(const TextBox& expected, const TextBox& actual)
{
    return comparePictures(draw(expected), draw(actual), {onPicture(expected)});
}

TEST(PictureComparison, EveryOneCharacterChangeOfTheGaugesTextsFails)
{
    // Every character the two gauges show, each against every other in the
    // middle of a full-length text.
    const std::string characters = "0123456789.: ACDFMNOPRVX";
    for (const BoxKind& kind : kBoxKinds) {
        for (char was : characters) {
            for (char is : characters) {
                if (was == is) {
                    continue;
                }
                std::string text(kind.capacity, '8');
                std::string changed = text;
                text[2] = was;
                changed[2] = is;
                EXPECT_FALSE(compare(boxOf(kind, text), boxOf(kind, changed)).empty())
                    << kind.name << ": \"" << text << "\" passed for \"" << changed << "\"";
            }
        }
    }
}

TEST(PictureComparison, AWrongColourOrHighlightFails)
{
    for (const BoxKind& kind : kBoxKinds) {
        TextBox right = boxOf(kind, std::string(kind.capacity, '1'));
        right.highlighted[0] = right.highlighted[1] = true;

        TextBox nearColour = right;  // a shade darker: on the same line from the back colour
        nearColour.textColour = Rgb{static_cast<uint8_t>(kind.text.red * 7 / 8),
                                    static_cast<uint8_t>(kind.text.green * 7 / 8),
                                    static_cast<uint8_t>(kind.text.blue * 7 / 8)};
        TextBox swapped = right;  // red and blue exchanged, as a wrong colour word would
        swapped.textColour = Rgb{kind.text.blue, kind.text.green, kind.text.red};
        swapped.highlightColour =
            Rgb{kind.highlight.blue, kind.highlight.green, kind.highlight.red};
        TextBox noHighlight = right;
        noHighlight.highlighted.assign(right.text.size(), false);
        TextBox movedHighlight = right;
        movedHighlight.highlighted.assign(right.text.size(), false);
        movedHighlight.highlighted[3] = movedHighlight.highlighted[4] = true;
        TextBox wrongBack = right;
        wrongBack.backColour =
            Rgb{kind.back.red, kind.back.green, static_cast<uint8_t>(kind.back.blue + 40)};

        for (const TextBox* wrong :
             {&nearColour, &swapped, &noHighlight, &movedHighlight, &wrongBack}) {
            EXPECT_FALSE(compare(right, *wrong).empty()) << kind.name;
        }
        EXPECT_TRUE(compare(right, right).empty()) << kind.name;
    }
}

TEST(PictureComparison, AFewEdgePixelsInABoxPassAndNoneOutside)
{
    const BoxKind& kind = kBoxKinds[1];
    TextBox box = boxOf(kind, "110.30");
    RgbImage native = draw(box);
    BoxOnPicture onNative = onPicture(box);

    // Ink grown by a pixel beside a stem, one row after another: a
    // rasteriser's rounding of the glyph's edge.
    auto grown = [&](int pixels) {
        RgbImage rounded = native;
        int added = 0;
        for (int32_t y = box.y; y < box.y + box.height && added < pixels; ++y) {
            for (int32_t x = box.x + 1; x < box.x + box.width && added < pixels; ++x) {
                if (native.at(x - 1, y) == kind.text && native.at(x, y) == kind.back) {
                    rounded.set(x, y, kind.text);
                    ++added;
                    break;
                }
            }
        }
        EXPECT_EQ(added, pixels);
        return rounded;
    };
    EXPECT_TRUE(comparePictures(native, grown(kMaxEdgePixels), {onNative}).empty());
    EXPECT_FALSE(comparePictures(native, grown(kMaxEdgePixels + 1), {onNative}).empty());

    // A lone pixel of ink away from every glyph is no rounding.
    RgbImage stray = native;
    stray.set(box.x + 1, box.y + 1, kind.text);
    ASSERT_EQ(native.at(box.x + 1, box.y + 1), kind.back);
    EXPECT_FALSE(comparePictures(native, stray, {onNative}).empty());

    RgbImage outside = native;
    outside.set(0, 0, Rgb{91, 100, 110});
    std::vector<std::string> findings = comparePictures(native, outside, {onNative});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_NE(findings[0].find("outside the text boxes"), std::string::npos) << findings[0];
}

}  // namespace
