// Two pictures of one size held pixel for pixel: how many pixels differ and
// the box that holds them, and a picture of where they are for a person to
// look at.
#pragma once

#include "host/render/rgb_image.h"

#include <cstdint>

struct PictureDifference {
    int64_t pixels = 0;  // 0: the pictures are equal
    // The smallest box holding every differing pixel, edges included.
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = -1;
    int32_t bottom = -1;
};

// The pictures must be of one size.
PictureDifference differingPixels(const RgbImage& approved, const RgbImage& taken);

// The approved picture in pale grey, every pixel that differs in the picture
// taken in pure red: a colour that stands out from any grey.
constexpr Rgb kDifferingPixel{255, 0, 0};
RgbImage differenceImage(const RgbImage& approved, const RgbImage& taken);
