// Two pictures held pixel for pixel: the count and box of the pixels that
// differ, and the picture that shows a person where they are.
#include "host/render/picture_difference.h"

#include <gtest/gtest.h>

namespace {

RgbImage grey(int32_t width, int32_t height, uint8_t level)
{
    RgbImage picture(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            picture.set(x, y, Rgb{level, level, level});
        }
    }
    return picture;
}

TEST(PictureDifference, CountsEveryDifferingPixelAndTheBoxThatHoldsThem)
{
    RgbImage approved = grey(20, 10, 40);
    EXPECT_EQ(differingPixels(approved, approved).pixels, 0);

    // Three pixels, one of them a single channel one step apart.
    RgbImage taken = approved;
    taken.set(3, 7, Rgb{41, 40, 40});
    taken.set(15, 2, Rgb{0, 0, 0});
    taken.set(9, 5, Rgb{255, 255, 255});
    PictureDifference difference = differingPixels(approved, taken);
    EXPECT_EQ(difference.pixels, 3);
    EXPECT_EQ(difference.left, 3);
    EXPECT_EQ(difference.right, 15);
    EXPECT_EQ(difference.top, 2);
    EXPECT_EQ(difference.bottom, 7);

    // The corners count: the box takes the picture's edges.
    RgbImage corners = approved;
    corners.set(0, 0, Rgb{1, 2, 3});
    corners.set(19, 9, Rgb{1, 2, 3});
    difference = differingPixels(approved, corners);
    EXPECT_EQ(difference.pixels, 2);
    EXPECT_EQ(difference.left, 0);
    EXPECT_EQ(difference.top, 0);
    EXPECT_EQ(difference.right, 19);
    EXPECT_EQ(difference.bottom, 9);
}

TEST(PictureDifference, TheDifferencePictureShowsThoseInRedOnAPaleCopyOfTheApproved)
{
    // A pure red gauge pixel that stays the same must not read as a
    // difference, nor a black one vanish.
    RgbImage approved = grey(4, 2, 0);
    approved.set(1, 0, kDifferingPixel);
    RgbImage taken = approved;
    taken.set(2, 1, Rgb{0, 0, 1});
    RgbImage picture = differenceImage(approved, taken);
    ASSERT_EQ(picture.width(), 4);
    ASSERT_EQ(picture.height(), 2);
    EXPECT_EQ(picture.at(2, 1), kDifferingPixel);
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {3, 1}}) {
        Rgb pale = picture.at(x, y);
        EXPECT_NE(pale, kDifferingPixel) << x << "," << y;
        EXPECT_EQ(pale.red, pale.green) << x << "," << y;
        EXPECT_EQ(pale.green, pale.blue) << x << "," << y;
        EXPECT_GE(pale.red, 128) << x << "," << y;
    }
    EXPECT_NE(picture.at(0, 0), picture.at(1, 0)) << "the approved picture's shapes stay readable";
}

}  // namespace
