// Windows device-independent bitmaps decoded to RGB: a .bmp file, or a bitmap
// resource (the same data without the 14-byte file header). 8 bits per pixel
// with a palette is what the gauges carry; 24 bits is accepted as well.
#pragma once

#include "host/common/checked_bytes.h"
#include "host/render/rgb_image.h"

#include <string>

// The largest width or height accepted: far beyond any gauge, small enough
// that a hostile header cannot ask for gigabytes.
constexpr int32_t kMaxBitmapSide = 8192;

// False with error set when the bytes are not a bitmap this decoder reads.
bool decodeBmpFile(Bytes file, RgbImage& image, std::string& error);
bool decodeDib(Bytes dib, RgbImage& image, std::string& error);
