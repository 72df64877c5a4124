// Two pictures of the same gauge at the same moment, drawn by two renderers
// (natively with FreeType, on Windows with GDI), compared: every pixel
// outside the text boxes equal; inside each box only the box's own colours
// and the same ink within a tolerance, because two font rasterisers never
// shade the edges of a glyph alike.
#pragma once

#include "host/render/rgb_image.h"

#include <cstdint>
#include <string>
#include <vector>

// One line of a renderer's .boxes file.
struct BoxOnPicture {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    Rgb text{};
    Rgb back{};
    Rgb highlight{};
    std::string line;  // the whole line, with the highlight mask and the text
};

bool readTextBoxes(const std::string& path, std::vector<BoxOnPicture>& boxes, std::string& error);
bool readPng(const std::string& path, RgbImage& picture, std::string& error);

// The tolerance inside a text box. A pixel's ink is how far it goes from the
// back colour toward the text colour or the highlight colour (0 to 1).
// - A pixel off every such blend by more than kColourSlack (per channel) is
//   a foreign colour: never allowed.
// - The text and highlight colours that appear exactly (full ink) must be the
//   same in both pictures: a text drawn in a near colour, or a highlight
//   missing or added, fails here even where the shapes agree.
// - A pixel whose ink of either colour differs between the pictures by more
//   than kInkStep is a differing pixel. It is an edge pixel when each
//   picture has the other's ink at or beside it (one of the eight
//   neighbours): a glyph's edge rounded a pixel apart, as two rasterisers of
//   one face may. A box may hold at most kMaxEdgePixels edge pixels and no
//   other differing pixel, so a dot of "." or ":" that comes or goes, or
//   any other change of a character, fails (picture_comparison_test.cpp).
constexpr int kColourSlack = 24;
constexpr double kInkStep = 0.5;
constexpr int kMaxEdgePixels = 4;

// Empty when the pictures agree; otherwise one line per finding.
std::vector<std::string> comparePictures(const RgbImage& expected, const RgbImage& actual,
                                         const std::vector<BoxOnPicture>& boxes);
