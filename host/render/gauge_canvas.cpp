// What both canvases share: the scale a target gives and the pixels a
// stretched bitmap covers.
#include "host/render/gauge_canvas.h"

#include <algorithm>

namespace {

// A drawn gauge as large as this is no picture anyone looks at (and its
// pixels would not fit a picture's memory): 16 times the largest screen.
constexpr int32_t kLargestDrawnExtent = 32768;

}  // namespace

bool GaugeCanvas::takeScale(int32_t ownWidth, int32_t ownHeight, const CanvasTarget& target,
                            std::string& reason)
{
    int32_t width = target.width > 0 ? target.width : ownWidth;
    int32_t height = target.height > 0 ? target.height : ownHeight;
    if (ownWidth <= 0 || ownHeight <= 0 || width > kLargestDrawnExtent ||
        height > kLargestDrawnExtent || target.width < 0 || target.height < 0) {
        reason = "cannot be drawn at " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    if (target.underlay != nullptr &&
        (target.underlay->width() != width || target.underlay->height() != height)) {
        reason = "cannot be drawn over a picture of another size";
        return false;
    }
    scale_ = GaugeScale{AxisScale{ownWidth, width}, AxisScale{ownHeight, height}};
    return true;
}

SampledSpan sampledSpan(const AxisScale& scale, int32_t at, int32_t extent, int32_t limit)
{
    int32_t first = std::max(0, scale.toDrawn(at));
    int32_t end = std::min(
        limit,
        scale.toDrawn(static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{at} + extent))));
    SampledSpan span{first, std::max(0, end - first), {}};
    span.source.reserve(static_cast<size_t>(span.count));
    for (int32_t d = first; d < end; ++d) {
        span.source.push_back(scale.toOwn(d) - at);
    }
    return span;
}
