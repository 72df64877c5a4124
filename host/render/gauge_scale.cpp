/*
 * Maps coordinates between gauge and drawn pixels in 64-bit whole numbers, clamps each mapped
 * coordinate to 32 bits, and sizes a box from its two mapped edges.
 */
#include "host/render/gauge_scale.h"

namespace {

// Division rounding toward minus infinity, for edges left of the gauge.
int64_t floorDivide(int64_t numerator, int64_t denominator)
{
    int64_t quotient = numerator / denominator;
    return quotient * denominator > numerator ? quotient - 1 : quotient;
}

int32_t clamped(int64_t value)
{
    return value < INT32_MIN   ? INT32_MIN
           : value > INT32_MAX ? INT32_MAX
                               : static_cast<int32_t>(value);
}

}  // namespace

int32_t AxisScale::toOwn(int32_t d) const
{
    return clamped(floorDivide((2 * int64_t{d} + 1) * own, 2 * int64_t{drawn}));
}

int32_t AxisScale::toDrawn(int32_t edge) const
{
    // The least d with (2d + 1) * own >= 2 * edge * drawn.
    int64_t numerator = 2 * int64_t{edge} * drawn - own;
    // Negating before and after turns the floor into a ceiling. With own 3 and drawn 2, edges 1
    // and 2 give 1/6 and 5/6, both rounded up to 1, so gauge pixel 1 gets no drawn pixel.
    return clamped(-floorDivide(-numerator, 2 * int64_t{own}));
}

DrawnBox drawnBox(const GaugeScale& scale, int32_t x, int32_t y, int32_t width, int32_t height)
{
    int32_t left = scale.x.toDrawn(x);
    int32_t top = scale.y.toDrawn(y);
    return DrawnBox{left, top, scale.x.toDrawn(clamped(int64_t{x} + width)) - left,
                    scale.y.toDrawn(clamped(int64_t{y} + height)) - top};
}
