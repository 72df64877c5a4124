// A gauge drawn as the simulator draws it, from the host's view of it after
// install and refresh: the background, then every child in order (bitmaps
// and icon states with pure black left out where the element asks, text
// boxes with their highlights), written to a PNG file. The walk and its
// rules are the same on every build; the drawing primitives are the
// platform's (gauge_canvas.h).
#pragma once

#include "host/module/panel_host.h"
#include "host/render/bitmap_library.h"
#include "host/render/rgb_image.h"
#include "host/render/text_box.h"

#include <cstdint>
#include <span>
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

// The gauge drawn onto a screen picture with its top left corner at (left,
// top), at the size the host draws it (LoadedGauge::drawnSize): its pure
// black left undrawn where its elements ask, so the window shows through;
// clipped to the screen.
// Its text boxes, where they land on the screen, are added to boxes.
bool renderGaugeOver(const host::LoadedGauge& gauge, const BitmapLibrary& bitmaps,
                     uint32_t simulatorSelection, int32_t left, int32_t top, RgbImage& screen,
                     std::vector<TextBox>& boxes, std::string& error);

// Text boxes drawn over a picture by this platform's text, as a gauge's are.
bool drawLabels(std::span<const TextBox> labels, RgbImage& screen, std::string& error);

// A mouse area to outline on a picture, with the name a scenario clicks it by.
struct AreaOutline {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    std::string name;
};

// The picture with each area's box drawn over it in a colour no gauge bitmap
// uses, its name in a small label inside the box's top left corner. The
// labels go through the same canvas as the gauge's text; boxes lists only the
// gauge's own text boxes.
bool renderGaugeWithAreas(const host::LoadedGauge& gauge, const BitmapLibrary& bitmaps,
                          uint32_t simulatorSelection, std::span<const AreaOutline> areas,
                          RgbImage& picture, std::vector<TextBox>& boxes, std::string& error);

// "mcp-before.png" -> "mcp-before.boxes"
std::string textBoxesPath(const std::string& pngPath);
// One line a box: "x y width height text back highlight" (colours as six
// hex digits, RRGGBB), then the highlight mask ('^' highlighted, '.' not)
// and the text in quotes. Written as a new file that takes the path's place
// (replaceFile), as the picture is.
bool writeTextBoxes(const std::vector<TextBox>& boxes, const std::string& path, std::string& error);
