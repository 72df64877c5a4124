// Bitmaps built in memory, in the forms the renderer reads: DIBs with the
// 40-byte header (a bitmap resource) and .bmp files (a DIB behind the 14-byte
// file header). Pixels are given top row first, as RgbImage holds them.
#pragma once

#include "host/render/rgb_image.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using ByteVector = std::vector<uint8_t>;

inline void putU16(ByteVector& bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

inline void putU32(ByteVector& bytes, size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

inline ByteVector infoHeader(int32_t width, int32_t height, uint16_t bits, uint32_t paletteCount)
{
    ByteVector header(40, 0);
    putU32(header, 0, 40);
    putU32(header, 4, static_cast<uint32_t>(width));
    putU32(header, 8, static_cast<uint32_t>(height));
    putU16(header, 12, 1);
    putU16(header, 14, bits);
    putU32(header, 32, paletteCount);
    return header;
}

// An 8-bit DIB: indices top row first; stored bottom-up unless topDown. The
// header gives the palette's count, or 0 when it holds all 256 colours.
inline ByteVector makeDib8(int32_t width, int32_t height, const std::vector<Rgb>& palette,
                           const std::vector<uint8_t>& indices, bool topDown = false)
{
    uint32_t count = palette.size() == 256 ? 0 : static_cast<uint32_t>(palette.size());
    ByteVector dib = infoHeader(width, topDown ? -height : height, 8, count);
    for (Rgb colour : palette) {
        dib.insert(dib.end(), {colour.blue, colour.green, colour.red, 0});
    }
    size_t stride = (static_cast<size_t>(width) + 3) / 4 * 4;
    for (int32_t row = 0; row < height; ++row) {
        int32_t y = topDown ? row : height - 1 - row;
        ByteVector line(stride, 0);
        for (int32_t x = 0; x < width; ++x) {
            line[static_cast<size_t>(x)] = indices[static_cast<size_t>(y * width + x)];
        }
        dib.insert(dib.end(), line.begin(), line.end());
    }
    return dib;
}

// A 24-bit DIB, stored bottom-up.
inline ByteVector makeDib24(int32_t width, int32_t height, const std::vector<Rgb>& pixels)
{
    ByteVector dib = infoHeader(width, height, 24, 0);
    size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    for (int32_t y = height - 1; y >= 0; --y) {
        ByteVector line(stride, 0);
        for (int32_t x = 0; x < width; ++x) {
            Rgb colour = pixels[static_cast<size_t>(y * width + x)];
            line[3 * static_cast<size_t>(x)] = colour.blue;
            line[3 * static_cast<size_t>(x) + 1] = colour.green;
            line[3 * static_cast<size_t>(x) + 2] = colour.red;
        }
        dib.insert(dib.end(), line.begin(), line.end());
    }
    return dib;
}

// The .bmp file of a DIB whose pixels follow its palette.
inline ByteVector bmpFile(const ByteVector& dib)
{
    uint32_t paletteCount = dib[32] | dib[33] << 8;
    if (paletteCount == 0 && dib[14] == 8) {
        paletteCount = 256;
    }
    ByteVector file(14 + dib.size(), 0);
    file[0] = 'B';
    file[1] = 'M';
    putU32(file, 2, static_cast<uint32_t>(file.size()));
    putU32(file, 10, 14 + 40 + 4 * paletteCount);
    std::copy(dib.begin(), dib.end(), file.begin() + 14);
    return file;
}

inline RgbImage imageOf(int32_t width, int32_t height, const std::vector<Rgb>& pixels)
{
    RgbImage image(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            image.set(x, y, pixels[static_cast<size_t>(y * width + x)]);
        }
    }
    return image;
}

inline RgbImage filled(int32_t width, int32_t height, Rgb colour)
{
    return imageOf(
        width, height,
        std::vector<Rgb>(static_cast<size_t>(width) * static_cast<size_t>(height), colour));
}

// The bitmaps of the fixture module and folder: what each file holds and the
// picture it must decode to. Odd widths give rows with padding.
struct FixtureBitmap {
    int32_t id;
    ByteVector dib;
    RgbImage picture;
};

inline std::vector<FixtureBitmap> fixtureBitmaps()
{
    const Rgb red{255, 0, 0}, green{0, 200, 0}, blue{0, 0, 255}, grey{90, 132, 140};
    const std::vector<Rgb> palette{kPureBlack, red, green, blue, grey};
    const std::vector<uint8_t> backgroundIndices{1, 2, 3, 4, 0,  //
                                                 0, 4, 3, 2, 1,  //
                                                 2, 2, 0, 2, 2};
    std::vector<Rgb> backgroundPixels;
    for (uint8_t index : backgroundIndices) {
        backgroundPixels.push_back(palette[index]);
    }
    std::vector<Rgb> fullPalette(256, Rgb{1, 2, 3});
    fullPalette[200] = blue;
    const std::vector<Rgb> overlayPixels{red,  kPureBlack,         Rgb{10, 20, 30},  //
                                         grey, Rgb{255, 255, 255}, green};
    return {
        {0x1000, makeDib8(5, 3, palette, backgroundIndices), imageOf(5, 3, backgroundPixels)},
        {0x1500, makeDib24(3, 2, overlayPixels), imageOf(3, 2, overlayPixels)},
        {0x2010, makeDib8(2, 2, fullPalette, {200, 200, 200, 7}),
         imageOf(2, 2, {blue, blue, blue, Rgb{1, 2, 3}})},
    };
}

inline std::string fixtureFileName(int32_t id)
{
    char name[32];
    std::snprintf(name, sizeof name, "bitmap_%04X.bmp", static_cast<unsigned>(id));
    return name;
}
