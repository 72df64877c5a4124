// A picture in memory as the renderer works on it: 8-bit red, green, blue,
// top row first. Decoded bitmaps and the rendered gauge are both held so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    bool operator==(const Rgb&) const = default;
};

// A Windows colour word, 0x00BBGGRR.
constexpr Rgb colourFromWord(uint32_t word)
{
    return Rgb{static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>((word >> 8) & 0xFF),
               static_cast<uint8_t>((word >> 16) & 0xFF)};
}

constexpr Rgb kPureBlack{0, 0, 0};

// Six hexadecimal digits, RRGGBB: how the text boxes' files and messages
// write a colour.
inline std::string colourText(Rgb colour)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t channel : {colour.red, colour.green, colour.blue}) {
        text += kDigits[channel >> 4];
        text += kDigits[channel & 0xF];
    }
    return text;
}

class RgbImage {
public:
    RgbImage() = default;
    // A picture of the given size, all pure black.
    RgbImage(int32_t width, int32_t height)
        : width_(width),
          height_(height),
          pixels_(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0)
    {
    }

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    bool contains(int32_t x, int32_t y) const
    {
        return x >= 0 && y >= 0 && x < width_ && y < height_;
    }

    // x and y must lie inside the picture.
    Rgb at(int32_t x, int32_t y) const
    {
        const uint8_t* p = &pixels_[offset(x, y)];
        return Rgb{p[0], p[1], p[2]};
    }
    void set(int32_t x, int32_t y, Rgb colour)
    {
        uint8_t* p = &pixels_[offset(x, y)];
        p[0] = colour.red;
        p[1] = colour.green;
        p[2] = colour.blue;
    }

    // Rows of 3 * width bytes, top row first, no padding.
    const uint8_t* data() const { return pixels_.data(); }
    uint8_t* data() { return pixels_.data(); }

    bool operator==(const RgbImage&) const = default;

private:
    size_t offset(int32_t x, int32_t y) const
    {
        return (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3;
    }

    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint8_t> pixels_;
};
