// The drawing primitives a renderer needs, one implementation per platform:
// natively our own bitmap decoder and FreeType (native_canvas.cpp), on
// Windows the platform's GDI with the bitmaps loaded from the gauge module's
// own resources (gdi_canvas.cpp). What to draw, in which order and with
// which rules is the renderer's (gauge_renderer.cpp), the same on both.
#pragma once

#include "host/module/panel_host.h"
#include "host/render/bitmap_library.h"
#include "host/render/gauge_scale.h"
#include "host/render/rgb_image.h"
#include "host/render/text_box.h"

#include <memory>
#include <string>
#include <vector>

// Where a gauge is drawn: at its drawn size (0 for the background bitmap's
// own), over what the gauge sits on (a picture of the drawn size: the
// window under it), or over pure black when there is nothing.
struct CanvasTarget {
    int32_t width = 0;
    int32_t height = 0;
    const RgbImage* underlay = nullptr;
};

class GaugeCanvas {
public:
    virtual ~GaugeCanvas() = default;

    // Each bitmap call fails with reason saying why the bitmap cannot be
    // drawn ("is missing", "cannot be loaded from ..."); the renderer puts
    // the bitmap's name and role in front of it.

    // Starts a picture of the target's size over its underlay and draws the
    // background bitmap over it, stretched to fill it; from then on scale()
    // maps the gauge's pixels to the picture's.
    virtual bool start(int32_t backgroundId, const CanvasTarget& target, bool blackUndrawn,
                       std::string& reason) = 0;
    // Starts on a picture as it stands, at its own size, for labels.
    virtual bool startOver(const RgbImage& picture, std::string& reason) = 0;
    // A bitmap at (x, y) of the gauge's pixels, stretched by scale(), clipped
    // to the picture; with blackUndrawn its pure black pixels leave what is
    // under them.
    virtual bool drawBitmap(int32_t bitmapId, int32_t x, int32_t y, bool blackUndrawn,
                            std::string& reason) = 0;
    // The box (in the picture's pixels) filled with its back colour, then its
    // text; nothing outside the box.
    virtual bool drawText(const TextBox& box, std::string& error) = 0;
    // The picture drawn so far.
    virtual bool finish(RgbImage& picture, std::string& error) = 0;

    const GaugeScale& scale() const { return scale_; }

protected:
    // The gauge's scale for a target, from the background bitmap's size;
    // false when the target's size is not a picture's.
    bool takeScale(int32_t ownWidth, int32_t ownHeight, const CanvasTarget& target,
                   std::string& reason);

    GaugeScale scale_;
};

// The columns (or rows) of the picture a bitmap of `extent` pixels placed at
// `at` covers, clipped to [0, limit), each with the bitmap's column it shows.
struct SampledSpan {
    int32_t first;  // the first drawn pixel
    int32_t count;
    std::vector<int32_t> source;  // the bitmap's pixel for each
};
SampledSpan sampledSpan(const AxisScale& scale, int32_t at, int32_t extent, int32_t limit);

// This platform's canvas for one gauge. The native canvas draws from bitmaps;
// the Windows one loads them from the gauge's module and ignores it.
std::unique_ptr<GaugeCanvas> makeGaugeCanvas(const host::LoadedGauge& gauge,
                                             const BitmapLibrary& bitmaps);
// A canvas for text alone, drawn over a picture that startOver gives it.
std::unique_ptr<GaugeCanvas> makeLabelCanvas();
