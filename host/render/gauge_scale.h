// How a gauge drawn at another size than its background bitmap's maps
// between its own pixels and the drawn ones, one axis at a time, with one
// factor an axis: the drawn background's extent over its bitmap's.
//
// Every drawn pixel shows the gauge pixel under its centre (nearest, never
// blended). So pure black stays exactly pure black where the window is to
// show through, a lamp's or a legend's one-pixel edges keep their own
// colours, and both renderers and the hit test come to the same pixel by the
// same whole-number rule, whatever the platform's own stretching would do.
#pragma once

#include <cstdint>

struct AxisScale {
    int32_t own = 1;    // the background bitmap's extent, above 0
    int32_t drawn = 1;  // the drawn extent, above 0

    bool identity() const { return own == drawn; }
    // The gauge pixel that drawn pixel d shows: floor((d + 1/2) * own / drawn).
    int32_t toOwn(int32_t d) const;
    // The first drawn pixel that shows gauge pixel `edge` or one after it;
    // an element from edge a to edge b covers drawn pixels toDrawn(a) up to
    // toDrawn(b), so neighbours abut as they do in the bitmap.
    int32_t toDrawn(int32_t edge) const;
};

struct GaugeScale {
    AxisScale x;
    AxisScale y;
    bool identity() const { return x.identity() && y.identity(); }
};

// A box of the gauge's own pixels as it lands on the drawn picture.
struct DrawnBox {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};
DrawnBox drawnBox(const GaugeScale& scale, int32_t x, int32_t y, int32_t width, int32_t height);
