// The one PNG encoder, for files and for the workbench's answers alike, the
// same on every build (the Windows build of the host has no libpng): 8-bit
// RGB, rows unfiltered, the image data in stored (uncompressed) deflate
// blocks inside a zlib stream. The bytes are more than a compressor would
// make, which costs nothing that matters for a gauge's pictures on one
// machine, and they take no time to make; the same pixels always give the
// same bytes.
#pragma once

#include "host/render/rgb_image.h"

#include <cstdint>
#include <string>
#include <vector>

// The PNG of a picture; empty for a picture without pixels.
std::vector<uint8_t> encodePng(const RgbImage& picture);

// The same, written to a file as a new file that takes the path's place
// (replaceFile: a link there is replaced, not followed); false with error
// set when it cannot be.
bool writePng(const RgbImage& picture, const std::string& pngPath, std::string& error);

// Whether the file is a PNG this encoder wrote (each carries a mark saying
// so), which the host may write over; false for anything that is not a
// regular file, which is never opened to tell.
bool isHostPng(const std::string& path);
