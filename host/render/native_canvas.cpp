// The native drawing primitives: bitmaps decoded by our own reader (from a
// .gau file's resources or a folder of bitmaps), text through FreeType in
// Liberation Mono.
#include "host/render/gauge_canvas.h"

#include "host/render/text_painter.h"

#include <cstring>

namespace {

// One painter for the process, opened at the first text: its face and what
// it worked out for each size outlive every picture. Pictures are drawn on
// one thread.
TextPainter* textPainter(std::string& error)
{
    static TextPainter painter;
    static bool open = false;
    // A failed open leaves the flag false, so the next text tries again instead of keeping the
    // failure for the life of the process.
    if (!open) {
        open = painter.open(kTextFontPath, error);
    }
    return open ? &painter : nullptr;
}

// Draws into picture_, which start or startOver must set, along with scale_, before anything is
// drawn; finish then gives it away. The bitmap library is held by reference and has to outlive the
// canvas.
class NativeCanvas : public GaugeCanvas {
public:
    explicit NativeCanvas(const BitmapLibrary& bitmaps) : bitmaps_(bitmaps) {}

    bool start(int32_t backgroundId, const CanvasTarget& target, bool blackUndrawn,
               std::string& reason) override
    {
        const RgbImage* background = bitmaps_.find(backgroundId);
        if (background == nullptr) {
            reason = "is missing";
            return false;
        }
        // Must come before the picture is made, as a blank picture takes its size from scale_.
        if (!takeScale(background->width(), background->height(), target, reason)) {
            return false;
        }
        // An underlay is copied, so drawing does not alter the caller's picture.
        picture_ = target.underlay != nullptr ? *target.underlay
                                              : RgbImage(scale_.x.drawn, scale_.y.drawn);
        return drawBitmap(backgroundId, 0, 0, blackUndrawn, reason);
    }

    bool startOver(const RgbImage& picture, std::string&) override
    {
        picture_ = picture;
        // Both numbers of each axis are equal, which makes the scale one to one: later positions
        // are pixels of the given picture.
        scale_ = GaugeScale{AxisScale{picture.width(), picture.width()},
                            AxisScale{picture.height(), picture.height()}};
        return true;
    }

    bool drawBitmap(int32_t bitmapId, int32_t x, int32_t y, bool blackUndrawn,
                    std::string& reason) override
    {
        const RgbImage* bitmap = bitmaps_.find(bitmapId);
        if (bitmap == nullptr) {
            reason = "is missing";
            return false;
        }
        SampledSpan columns = sampledSpan(scale_.x, x, bitmap->width(), picture_.width());
        SampledSpan rows = sampledSpan(scale_.y, y, bitmap->height(), picture_.height());
        // Leaves before columns.source[0] is read below. An empty row span needs no such test,
        // because the loop then does not run.
        if (columns.count == 0) {
            return true;
        }
        for (int32_t row = 0; row < rows.count; ++row) {
            const uint8_t* from =
                bitmap->data() + static_cast<size_t>(rows.source[row]) * bitmap->width() * 3;
            // Rows are packed at three bytes a pixel. In a picture 200 wide, row 10 and column 5
            // start at byte (10 * 200 + 5) * 3 = 6015.
            uint8_t* to =
                picture_.data() +
                (static_cast<size_t>(rows.first + row) * picture_.width() + columns.first) * 3;
            // One copy for the row is right only when neighbouring columns come from neighbouring
            // source pixels and none is skipped. The vertical scale does not matter here, since
            // rows.source has already chosen the row.
            if (!blackUndrawn && scale_.x.identity()) {
                std::memcpy(to, from + static_cast<size_t>(columns.source[0]) * 3,
                            static_cast<size_t>(columns.count) * 3);
                continue;
            }
            for (int32_t column = 0; column < columns.count; ++column, to += 3) {
                const uint8_t* pixel = from + static_cast<size_t>(columns.source[column]) * 3;
                // Only exact black counts as undrawn: a pixel of 1, 0, 0 is still copied.
                if (!blackUndrawn || pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0) {
                    std::memcpy(to, pixel, 3);
                }
            }
        }
        return true;
    }

    bool drawText(const TextBox& box, std::string& error) override
    {
        TextPainter* painter = textPainter(error);
        if (painter == nullptr) {
            return false;
        }
        painter->draw(picture_, box);
        return true;
    }

    bool finish(RgbImage& picture, std::string&) override
    {
        // Moves the picture out, so the canvas must be started again before it draws anything
        // more.
        picture = std::move(picture_);
        return true;
    }

private:
    const BitmapLibrary& bitmaps_;
    RgbImage picture_;
};

}  // namespace

std::unique_ptr<GaugeCanvas> makeGaugeCanvas(const host::LoadedGauge&, const BitmapLibrary& bitmaps)
{
    return std::make_unique<NativeCanvas>(bitmaps);
}

std::unique_ptr<GaugeCanvas> makeLabelCanvas()
{
    // Static because the canvas keeps only a reference to it and outlives this call.
    static const BitmapLibrary none;
    return std::make_unique<NativeCanvas>(none);
}
