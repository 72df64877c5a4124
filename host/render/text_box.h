// A text box as both renderers draw it: what the gauge's string element asks
// for (box, font, colours, draw flags) with the text it shows and which of
// its characters are highlighted, and the layout rules both renderers share:
// the size the text gets and where its line starts.
#pragma once

#include "host/module/panel_host.h"
#include "host/render/gauge_scale.h"
#include "host/render/rgb_image.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The Windows text-format bits a text box may carry.
enum TextFormat : uint32_t {
    TextCentre = 0x01,
    TextRight = 0x02,
    TextVerticalCentre = 0x04,  // with TextSingleLine only
    TextBottom = 0x08,          // with TextSingleLine only
    TextSingleLine = 0x20,
};

struct TextBox {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    size_t capacity;  // the most characters the box is made for
    uint32_t format;  // TextFormat bits
    std::string text;
    std::vector<bool> highlighted;  // one flag per character of text
    Rgb textColour;
    Rgb backColour;
    Rgb highlightColour;
    std::string fontFace;  // as the element names it: "Courier New"
    int32_t fontWeight = 400;
    uint8_t charset = 0;
};

// The text box a string element shows now, its highlights taken from the
// element's own fields and the simulator's selection.
TextBox textBoxOf(const host::ElementState& state, uint32_t simulatorSelection);

// The box as it lands on a gauge drawn at a scale: its edges where the
// gauge's pixels there are drawn; the font is then sized from it.
TextBox scaledTextBox(TextBox box, const GaugeScale& scale);

// What a renderer's font measures at one pixel size (the em): the rows above
// and below the baseline, and the advance of a digit.
struct FontMetrics {
    int32_t ascent;
    int32_t descent;
    int32_t digitAdvance;
};

// The pixel size the text of a box gets: the largest whose character cell
// (ascent and descent) fits the box's height and whose digit advance, times
// the box's capacity, fits its width. At least 1, at most kLargestTextSize.
constexpr int kLargestTextSize = 1024;
int fittedPixelSize(int32_t width, int32_t height, size_t capacity,
                    const std::function<FontMetrics(int pixelSize)>& metricsAt);

// Where the line of text starts: its left edge and its baseline, placed as
// the format bits say. Vertical placement other than the top needs the
// single-line bit, as on the host.
struct TextPlacement {
    int32_t left;
    int32_t baseline;
};
TextPlacement placeText(const TextBox& box, int32_t textWidth, const FontMetrics& metrics);
