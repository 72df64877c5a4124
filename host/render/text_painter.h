// Text boxes drawn as the host draws them: the box filled with its back
// colour, the text in a monospaced face standing in for "Courier New", each
// character in the text or the highlight colour, nothing outside the box.
#pragma once

#include "host/render/rgb_image.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

// Liberation Mono has the metrics of Courier New (Debian: fonts-liberation).
constexpr char kTextFontPath[] = "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf";

// The Windows text-format bits a text box may carry.
enum TextFormat : uint32_t {
    TextCentre = 0x01,
    TextRight = 0x02,
    TextVerticalCentre = 0x04,   // with TextSingleLine only
    TextBottom = 0x08,           // with TextSingleLine only
    TextSingleLine = 0x20,
};

struct TextBox {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    size_t capacity;                 // the most characters the box is made for
    uint32_t format;                 // TextFormat bits
    std::string text;
    std::vector<bool> highlighted;   // one flag per character of text
    Rgb textColour;
    Rgb backColour;
    Rgb highlightColour;
};

class TextPainter {
public:
    TextPainter() = default;
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    bool open(const char* fontPath, std::string& error);
    void draw(RgbImage& canvas, const TextBox& box);

    // The pixel size the text of a box gets: the largest whose character
    // cell (ascent and descent) fits the box's height and whose advance,
    // times the box's capacity, fits its width. At least 1.
    int pixelSizeFor(int32_t width, int32_t height, size_t capacity);

private:
    int advance(char character);

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};
