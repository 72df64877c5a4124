// Text boxes drawn as the host draws them: the box filled with its back
// colour, the text in a monospaced face standing in for "Courier New", each
// character in the text or the highlight colour, nothing outside the box.
#pragma once

#include "host/render/text_box.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <string>
#include <tuple>
#include <vector>

// Liberation Mono has the metrics of Courier New (Debian: fonts-liberation).
constexpr char kTextFontPath[] = "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf";

// The face is opened once, and what FreeType works out for a size (the size
// a box fits, the cell's metrics, each glyph hinted and drawn) is kept, so
// that a gauge drawn again after a click costs its pixels, not its font: the
// hinting program runs at every change of size.
class TextPainter {
public:
    TextPainter() = default;
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    bool open(const char* fontPath, std::string& error);
    void draw(RgbImage& canvas, const TextBox& box);

    // The pixel size the text of a box gets (fittedPixelSize), set on the face.
    int pixelSizeFor(int32_t width, int32_t height, size_t capacity);

private:
    // One character at one size, hinted and drawn as the gasp table asks.
    struct Glyph {
        bool loaded = false;
        int32_t advance = 0;
        int32_t left = 0;
        int32_t top = 0;
        int32_t width = 0;
        int32_t rows = 0;
        std::vector<uint8_t> coverage;  // width * rows, 0 to 255
    };
    const Glyph& glyph(char character);
    int advance(char character);
    FontMetrics metrics();
    FT_Int32 loadFlags() const;
    void setPixelSize(int size);

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    int pixelSize_ = 1;
    std::map<std::tuple<int32_t, int32_t, size_t>, int> fittedSizes_;
    std::map<int, FontMetrics> metricsAt_;
    std::map<std::pair<int, unsigned char>, Glyph> glyphs_;
};
