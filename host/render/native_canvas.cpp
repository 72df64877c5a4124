// The native drawing primitives: bitmaps decoded by our own reader (from a
// .gau file's resources or a folder of bitmaps), text through FreeType in
// Liberation Mono.
#include "host/render/gauge_canvas.h"

#include "host/render/text_painter.h"

namespace {

// One painter for the process, opened at the first text: its face and what
// it worked out for each size outlive every picture. Pictures are drawn on
// one thread.
TextPainter* textPainter(std::string& error)
{
    static TextPainter painter;
    static bool open = false;
    if (!open) {
        open = painter.open(kTextFontPath, error);
    }
    return open ? &painter : nullptr;
}

class NativeCanvas : public GaugeCanvas {
public:
    explicit NativeCanvas(const BitmapLibrary& bitmaps) : bitmaps_(bitmaps) {}

    bool start(int32_t backgroundId, std::string& reason) override
    {
        const RgbImage* background = bitmaps_.find(backgroundId);
        if (background == nullptr) {
            reason = "is missing";
            return false;
        }
        picture_ = RgbImage(background->width(), background->height());
        return drawBitmap(backgroundId, 0, 0, false, reason);
    }

    bool drawBitmap(int32_t bitmapId, int32_t x, int32_t y, bool blackUndrawn,
                    std::string& reason) override
    {
        const RgbImage* bitmap = bitmaps_.find(bitmapId);
        if (bitmap == nullptr) {
            reason = "is missing";
            return false;
        }
        for (int32_t row = 0; row < bitmap->height(); ++row) {
            for (int32_t column = 0; column < bitmap->width(); ++column) {
                int64_t targetX = int64_t{x} + column;
                int64_t targetY = int64_t{y} + row;
                Rgb colour = bitmap->at(column, row);
                if ((blackUndrawn && colour == kPureBlack) || targetX < 0 || targetY < 0 ||
                    targetX >= picture_.width() || targetY >= picture_.height()) {
                    continue;
                }
                picture_.set(static_cast<int32_t>(targetX), static_cast<int32_t>(targetY), colour);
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
