/*
 * Compares two RGB pictures pixel by pixel, once as a count with a bounding box and once as an
 * image to look at. Both functions take their bounds from the approved picture and read the other
 * at the same coordinates without a size check, so the caller must ensure equal sizes.
 */
#include "host/render/picture_difference.h"

#include <algorithm>
#include <cstring>

PictureDifference differingPixels(const RgbImage& approved, const RgbImage& taken)
{
    PictureDifference difference;
    // The box starts inside out, with left and top past the last pixel and right and bottom at -1,
    // so the first difference sets all four edges. A single one at (7, 3) gives 7, 3, 7, 3.
    difference.left = approved.width();
    difference.top = approved.height();
    const size_t rowBytes = static_cast<size_t>(approved.width()) * 3;
    for (int32_t y = 0; y < approved.height(); ++y) {
        // Most rows of a picture and its next stand as they were.
        size_t row = static_cast<size_t>(y) * rowBytes;
        if (std::memcmp(approved.data() + row, taken.data() + row, rowBytes) == 0) {
            continue;
        }
        for (int32_t x = 0; x < approved.width(); ++x) {
            if (approved.at(x, y) == taken.at(x, y)) {
                continue;
            }
            ++difference.pixels;
            difference.left = std::min(difference.left, x);
            difference.top = std::min(difference.top, y);
            difference.right = std::max(difference.right, x);
            difference.bottom = std::max(difference.bottom, y);
        }
    }
    // Without a difference, left and top still hold the picture's size; this puts back the default
    // empty box.
    if (difference.pixels == 0) {
        difference = PictureDifference{};
    }
    return difference;
}

RgbImage differenceImage(const RgbImage& approved, const RgbImage& taken)
{
    RgbImage image(approved.width(), approved.height());
    for (int32_t y = 0; y < approved.height(); ++y) {
        for (int32_t x = 0; x < approved.width(); ++x) {
            Rgb was = approved.at(x, y);
            if (was != taken.at(x, y)) {
                image.set(x, y, kDifferingPixel);
                continue;
            }
            // The picture's lightness squeezed into the upper half: the
            // gauge stays readable and nothing in it is as dark as red.
            int grey = (was.red * 30 + was.green * 59 + was.blue * 11) / 100;
            // The weights add up to 100, so grey is 0 to 255 and the result 128 to 255, which fits
            // the byte.
            auto pale = static_cast<uint8_t>(128 + grey / 2);
            image.set(x, y, Rgb{pale, pale, pale});
        }
    }
    return image;
}
