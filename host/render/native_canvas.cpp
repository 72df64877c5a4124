// The native drawing primitives: bitmaps decoded by our own reader (from a
// .gau file's resources or a folder of bitmaps), text through FreeType in
// Liberation Mono.
#include "host/render/gauge_canvas.h"

#include "host/render/text_painter.h"

#include <algorithm>
#include <cstring>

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
        // The part of the bitmap that lands inside the picture.
        int64_t left = std::max<int64_t>(0, -int64_t{x});
        int64_t top = std::max<int64_t>(0, -int64_t{y});
        int64_t right = std::min<int64_t>(bitmap->width(), int64_t{picture_.width()} - x);
        int64_t bottom = std::min<int64_t>(bitmap->height(), int64_t{picture_.height()} - y);
        if (right <= left || bottom <= top) {
            return true;
        }
        for (int64_t row = top; row < bottom; ++row) {
            const uint8_t* from = bitmap->data() + (row * bitmap->width() + left) * 3;
            uint8_t* to = picture_.data() + ((y + row) * picture_.width() + x + left) * 3;
            if (!blackUndrawn) {
                std::memcpy(to, from, static_cast<size_t>(right - left) * 3);
                continue;
            }
            for (int64_t column = left; column < right; ++column, from += 3, to += 3) {
                if (from[0] != 0 || from[1] != 0 || from[2] != 0) {
                    std::memcpy(to, from, 3);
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
