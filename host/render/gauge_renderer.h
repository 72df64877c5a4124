// A gauge drawn as the simulator draws it, from the host's view of it after
// install and refresh: the background, then every child in order (bitmaps
// and icon states with pure black left out where the element asks, text
// boxes with their highlights), written to a PNG file. The walk and its
// rules are the same on every build; the drawing primitives are the
// platform's (gauge_canvas.h).
#pragma once

#include "host/panel_host.h"
#include "host/render/bitmap_library.h"
#include "host/render/rgb_image.h"
#include "host/render/text_box.h"

#include <cstdint>
#include <string>
#include <vector>

// simulatorSelection is the item the simulator has selected for its plus and
// minus keys (a selection id, 0 for none): text boxes whose selection list
// names it show that entry's characters highlighted.
// False with error set when a bitmap is missing or cannot be loaded, the font
// cannot be read or a file cannot be written.
// Beside the PNG file goes its text boxes' file (textBoxesPath): the one
// place where two renderers' fonts may draw differently.
bool renderGaugePng(const host::LoadedGauge& gauge, const BitmapLibrary& bitmaps,
                    uint32_t simulatorSelection, const std::string& pngPath, std::string& error);

// The same picture in memory, the size of the background bitmap, and the
// text boxes drawn in it, in child order.
bool renderGauge(const host::LoadedGauge& gauge, const BitmapLibrary& bitmaps,
                 uint32_t simulatorSelection, RgbImage& picture, std::string& error);
bool renderGauge(const host::LoadedGauge& gauge, const BitmapLibrary& bitmaps,
                 uint32_t simulatorSelection, RgbImage& picture, std::vector<TextBox>& boxes,
                 std::string& error);

// An 8-bit RGB PNG, written by our own encoder on every build (png_writer.cpp).
bool writePng(const RgbImage& picture, const std::string& pngPath, std::string& error);

// "mcp-before.png" -> "mcp-before.boxes"
std::string textBoxesPath(const std::string& pngPath);
// One line a box: "x y width height text back highlight" (colours as six
// hex digits, RRGGBB), then the highlight mask ('^' highlighted, '.' not)
// and the text in quotes.
bool writeTextBoxes(const std::vector<TextBox>& boxes, const std::string& path, std::string& error);
