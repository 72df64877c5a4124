// The reader of this host's own PNG files: what png_writer.h writes, read
// back to its pixels, the same on every build (the Windows build of the host
// has no libpng). Approved pictures are such files. Every chunk's CRC and the
// image data's Adler-32 are checked. Any other PNG (compressed by another
// program, with a palette, an alpha channel, 16 bits a channel, interlaced or
// with filtered rows) is refused with a message that says what it is.
#pragma once

#include "host/render/rgb_image.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The largest file the reader takes: far more than any gauge's picture.
constexpr size_t kLargestHostPng = 64 << 20;

// False with error saying why the bytes are no picture of this host's.
bool decodeHostPng(const uint8_t* data, size_t size, RgbImage& picture, std::string& error);

// The same from a regular file (readRegularFile); error begins with the path.
bool readHostPng(const std::string& path, RgbImage& picture, std::string& error);
