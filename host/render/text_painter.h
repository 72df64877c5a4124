// Text boxes drawn as the host draws them: the box filled with its back
// colour, the text in a monospaced face standing in for "Courier New", each
// character in the text or the highlight colour, nothing outside the box.
#pragma once

#include "host/render/text_box.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

// Liberation Mono has the metrics of Courier New (Debian: fonts-liberation).
constexpr char kTextFontPath[] = "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf";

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
    int advance(char character);
    FontMetrics metrics();
    FT_Int32 loadFlags() const;
    void setPixelSize(int size);

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    int pixelSize_ = 1;
};
