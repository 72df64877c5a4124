// A gauge drawn as the simulator draws it, from the host's view of it after
// install and refresh: the background, then every child in order (bitmaps
// and icon states with pure black left out where the element asks, text
// boxes with their highlights), written to a PNG file.
#pragma once

#include "host/panel_host.h"
#include "host/render/bitmap_library.h"
#include "host/render/rgb_image.h"

#include <cstdint>
#include <span>
#include <string>

// simulatorSelection is the item the simulator has selected for its plus and
// minus keys (a selection id, 0 for none): text boxes whose selection list
// names it show that entry's characters highlighted.
// False with error set when a bitmap is missing, the font cannot be read or
// the file cannot be written (or, in a build without rendering, always).
bool renderGaugePng(const host::LoadedGauge& gauge, const BitmapLibrary& bitmaps,
                    uint32_t simulatorSelection, const std::string& pngPath, std::string& error);

// The same picture in memory, the size of the background bitmap.
bool renderGauge(const host::LoadedGauge& gauge, const BitmapLibrary& bitmaps,
                 uint32_t simulatorSelection, RgbImage& picture, std::string& error);

bool writePng(const RgbImage& picture, const std::string& pngPath, std::string& error);

// A mouse area to outline on a picture, with the name a scenario clicks it by.
struct AreaOutline {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    std::string name;
};

// Draws each area's box in a colour no gauge bitmap uses, with its name in a
// small label inside the box's top left corner.
bool outlineAreas(RgbImage& picture, std::span<const AreaOutline> areas, std::string& error);
