// The text layout rules both renderers share: the size a box's text gets and
// where its line starts.
#include "host/render/text_box.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// A face whose cell is the em plus a quarter and whose digits are 0.6 em wide.
FontMetrics modelFace(int size)
{
    return FontMetrics{size, size / 4, size * 6 / 10};
}

TEST(TextBox, TheLargestSizeFittingHeightAndCapacityIsChosen)
{
    struct Case {
        int32_t width;
        int32_t height;
        size_t capacity;
        int size;
    };
    const Case cases[] = {
        {100, 16, 1, 13},  // the height decides: 13 + 3 = 16
        {30, 100, 5, 11},  // the width decides: 5 digits of 6
        {60, 18, 6, 15},   // a radio unit line: 15 + 3 = 18 high, 6 x 9 = 54 wide
        {0, 0, 3, 1},      // nothing fits: at least 1
        {100, -5, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fittedPixelSize(c.width, c.height, c.capacity, modelFace), c.size)
            << c.width << " x " << c.height << " for " << c.capacity;
    }
}

TEST(TextBox, AnAbsurdBoxHeightTriesNoMoreThanTheLargestSize)
{
    int tried = 0;
    int size = fittedPixelSize(INT32_MAX, INT32_MAX, 1, [&](int pixelSize) {
        ++tried;
        return modelFace(pixelSize);
    });
    EXPECT_EQ(size, kLargestTextSize);
    EXPECT_LE(tried, kLargestTextSize);
}

TEST(TextBox, DrawFlagsPlaceTheLine)
{
    const FontMetrics metrics{12, 4, 8};  // a 16-row cell
    struct Case {
        uint32_t format;
        TextPlacement placement;
    };
    // A box at (10, 20), 60 x 30, with a text 40 wide.
    const Case cases[] = {
        {0, {10, 32}},
        {TextCentre, {20, 32}},
        {TextRight, {30, 32}},
        {TextCentre | TextVerticalCentre, {20, 32}},  // without the single line: the top
        {TextCentre | TextVerticalCentre | TextSingleLine, {20, 39}},
        {TextBottom | TextSingleLine, {10, 46}},
        {TextBottom, {10, 32}},
    };
    for (const Case& c : cases) {
        TextBox box{10, 20, 60, 30, 5, c.format, "12345", {}, {}, {}, {}, "Courier New", 400, 1};
        TextPlacement placement = placeText(box, 40, metrics);
        EXPECT_EQ(placement.left, c.placement.left) << "format " << c.format;
        EXPECT_EQ(placement.baseline, c.placement.baseline) << "format " << c.format;
    }
}

}  // namespace
