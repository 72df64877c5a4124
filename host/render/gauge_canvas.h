// The drawing primitives a renderer needs, one implementation per platform:
// natively our own bitmap decoder and FreeType (native_canvas.cpp), on
// Windows the platform's GDI with the bitmaps loaded from the gauge module's
// own resources (gdi_canvas.cpp). What to draw, in which order and with
// which rules is the renderer's (gauge_renderer.cpp), the same on both.
#pragma once

#include "host/module/panel_host.h"
#include "host/render/bitmap_library.h"
#include "host/render/rgb_image.h"
#include "host/render/text_box.h"

#include <memory>
#include <string>

class GaugeCanvas {
public:
    virtual ~GaugeCanvas() = default;

    // Each bitmap call fails with reason saying why the bitmap cannot be
    // drawn ("is missing", "cannot be loaded from ..."); the renderer puts
    // the bitmap's name and role in front of it.

    // Starts a picture the size of the background bitmap and draws it.
    virtual bool start(int32_t backgroundId, std::string& reason) = 0;
    // A bitmap at (x, y), clipped to the picture; with blackUndrawn its pure
    // black pixels leave what is under them.
    virtual bool drawBitmap(int32_t bitmapId, int32_t x, int32_t y, bool blackUndrawn,
                            std::string& reason) = 0;
    // The box filled with its back colour, then its text; nothing outside the box.
    virtual bool drawText(const TextBox& box, std::string& error) = 0;
    // The picture drawn so far.
    virtual bool finish(RgbImage& picture, std::string& error) = 0;
};

// This platform's canvas for one gauge. The native canvas draws from bitmaps;
// the Windows one loads them from the gauge's module and ignores it.
std::unique_ptr<GaugeCanvas> makeGaugeCanvas(const host::LoadedGauge& gauge,
                                             const BitmapLibrary& bitmaps);
