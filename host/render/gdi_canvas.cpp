// The Windows drawing primitives: the platform's GDI, as the simulator draws.
// Every bitmap is loaded from the gauge module's own resources by its id;
// the picture is a 32-bit top-down DIB section selected into a memory DC;
// text goes through the font the element names.
#include "host/render/gauge_canvas.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace {

// Wine has no "Courier New" of its own; Liberation Mono (fonts-liberation)
// has its metrics and is what the native renderer draws with.
constexpr char kStandInFace[] = "Liberation Mono";

std::string windowsError(const char* what)
{
    return std::string(what) + " failed, error " + std::to_string(GetLastError());
}

// What GDI gave once is kept for the process, so that a gauge drawn again
// after a click costs its drawing, not its loading: each bitmap as the
// module's resources hold it, the face each element's font comes to, the
// size each box fits, and each font with its metrics and its characters'
// advances. Modules stay loaded while the host runs, and pictures are drawn
// on one thread.
struct LoadedBitmap {
    HBITMAP bitmap;
    BITMAP info;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first: read when first stretched
};

struct KeptFont {
    HFONT font;
    FontMetrics metrics;
    int32_t advances[256];
};

// A picture's memory DC with its DIB section, and the DC bitmaps are drawn
// from, for pictures of one size. The background covers the whole picture
// first each time, so nothing of the one before stays.
struct PictureSurface {
    HDC dc;
    HDC sourceDc;
    HBITMAP picture;
    void* bits;
};

struct GdiKept {
    std::map<std::pair<int32_t, int32_t>, PictureSurface> surfaces;
    std::map<std::pair<HMODULE, int32_t>, LoadedBitmap> bitmaps;
    std::map<std::tuple<std::string, int32_t, uint8_t>, std::string> faces;
    std::map<std::tuple<std::string, int32_t, uint8_t, int>, KeptFont> fonts;
    std::map<std::tuple<std::string, int32_t, uint8_t, int32_t, int32_t, size_t>, int> sizes;
};

GdiKept& kept()
{
    static GdiKept all;
    return all;
}

class GdiCanvas : public GaugeCanvas {
public:
    explicit GdiCanvas(HMODULE module) : module_(module) {}
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;

    bool start(int32_t backgroundId, const CanvasTarget& target, bool blackUndrawn,
               std::string& reason) override;
    bool startOver(const RgbImage& picture, std::string& reason) override;
    bool drawBitmap(int32_t bitmapId, int32_t x, int32_t y, bool blackUndrawn,
                    std::string& reason) override;
    bool drawText(const TextBox& box, std::string& error) override;
    bool finish(RgbImage& picture, std::string& error) override;

private:
    HBITMAP loadBitmap(int32_t bitmapId, BITMAP& info, std::string& reason);
    const std::vector<uint32_t>* bitmapPixels(int32_t bitmapId, std::string& reason);
    bool useSurface(int32_t width, int32_t height, std::string& reason);
    void copyIn(const RgbImage* picture);
    bool drawStretched(int32_t bitmapId, int32_t x, int32_t y, bool blackUndrawn,
                       std::string& reason);
    HFONT createFont(const TextBox& box, const std::string& face, int pixelSize);
    std::string chooseFace(const TextBox& box);
    const KeptFont* fontAt(const TextBox& box, const std::string& face, int pixelSize);

    HMODULE module_;
    HDC dc_ = nullptr;
    HDC sourceDc_ = nullptr;
    void* bits_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

HBITMAP GdiCanvas::loadBitmap(int32_t bitmapId, BITMAP& info, std::string& reason)
{
    auto key = std::make_pair(module_, bitmapId);
    auto known = kept().bitmaps.find(key);
    if (known != kept().bitmaps.end()) {
        info = known->second.info;
        return known->second.bitmap;
    }
    auto bitmap = static_cast<HBITMAP>(
        LoadImageA(module_, MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (bitmap == nullptr) {
        reason = "cannot be loaded from the module's resources (LoadImage error " +
                 std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    if (GetObjectA(bitmap, sizeof info, &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0) {
        DeleteObject(bitmap);
        reason = "loaded from the module's resources without a size";
        return nullptr;
    }
    kept().bitmaps[key] = LoadedBitmap{bitmap, info};
    return bitmap;
}

bool GdiCanvas::useSurface(int32_t width, int32_t height, std::string& reason)
{
    width_ = width;
    height_ = height;
    auto size = std::make_pair(width_, height_);
    auto known = kept().surfaces.find(size);
    if (known == kept().surfaces.end()) {
        BITMAPINFO format{};
        format.bmiHeader.biSize = sizeof format.bmiHeader;
        format.bmiHeader.biWidth = width_;
        format.bmiHeader.biHeight = -height_;  // top row first
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        PictureSurface made{CreateCompatibleDC(nullptr), CreateCompatibleDC(nullptr), nullptr,
                            nullptr};
        if (made.dc != nullptr) {
            made.picture =
                CreateDIBSection(made.dc, &format, DIB_RGB_COLORS, &made.bits, nullptr, 0);
        }
        if (made.dc == nullptr || made.sourceDc == nullptr || made.picture == nullptr) {
            reason = "has no picture to be drawn in: " + windowsError("CreateDIBSection");
            for (HDC dc : {made.dc, made.sourceDc}) {
                if (dc != nullptr) {
                    DeleteDC(dc);
                }
            }
            return false;
        }
        SelectObject(made.dc, made.picture);
        known = kept().surfaces.emplace(size, made).first;
    }
    dc_ = known->second.dc;
    sourceDc_ = known->second.sourceDc;
    bits_ = known->second.bits;
    return true;
}

// The picture's pixels set to what it is drawn over, or pure black: a
// surface is kept between pictures and a background with pure black in it
// no longer covers all of it.
void GdiCanvas::copyIn(const RgbImage* picture)
{
    GdiFlush();
    auto* bgra = static_cast<uint8_t*>(bits_);
    size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    if (picture == nullptr) {
        std::fill(bgra, bgra + 4 * count, uint8_t{0});
        return;
    }
    const uint8_t* rgb = picture->data();
    for (size_t n = 0; n < count; ++n) {
        bgra[4 * n] = rgb[3 * n + 2];
        bgra[4 * n + 1] = rgb[3 * n + 1];
        bgra[4 * n + 2] = rgb[3 * n];
        bgra[4 * n + 3] = 0;
    }
}

bool GdiCanvas::start(int32_t backgroundId, const CanvasTarget& target, bool blackUndrawn,
                      std::string& reason)
{
    BITMAP info{};
    if (loadBitmap(backgroundId, info, reason) == nullptr ||
        !takeScale(info.bmWidth, info.bmHeight, target, reason) ||
        !useSurface(scale_.x.drawn, scale_.y.drawn, reason)) {
        return false;
    }
    copyIn(target.underlay);
    return drawBitmap(backgroundId, 0, 0, blackUndrawn, reason);
}

bool GdiCanvas::startOver(const RgbImage& picture, std::string& reason)
{
    if (!useSurface(picture.width(), picture.height(), reason)) {
        return false;
    }
    scale_ = GaugeScale{AxisScale{picture.width(), picture.width()},
                        AxisScale{picture.height(), picture.height()}};
    copyIn(&picture);
    return true;
}

bool GdiCanvas::drawBitmap(int32_t bitmapId, int32_t x, int32_t y, bool blackUndrawn,
                           std::string& reason)
{
    if (!scale_.identity()) {
        return drawStretched(bitmapId, x, y, blackUndrawn, reason);
    }
    BITMAP info{};
    HBITMAP bitmap = loadBitmap(bitmapId, info, reason);
    if (bitmap == nullptr) {
        return false;
    }
    HGDIOBJ previous = SelectObject(sourceDc_, bitmap);
    BOOL drawn = blackUndrawn
                     ? TransparentBlt(dc_, x, y, info.bmWidth, info.bmHeight, sourceDc_, 0, 0,
                                      info.bmWidth, info.bmHeight, RGB(0, 0, 0))
                     : BitBlt(dc_, x, y, info.bmWidth, info.bmHeight, sourceDc_, 0, 0, SRCCOPY);
    if (!drawn) {
        reason = "cannot be drawn: " + windowsError(blackUndrawn ? "TransparentBlt" : "BitBlt");
    }
    SelectObject(sourceDc_, previous);
    return drawn != FALSE;
}

// The bitmap's pixels as GDI gives them in 32 bits, once.
const std::vector<uint32_t>* GdiCanvas::bitmapPixels(int32_t bitmapId, std::string& reason)
{
    BITMAP info{};
    if (loadBitmap(bitmapId, info, reason) == nullptr) {
        return nullptr;
    }
    LoadedBitmap& loaded = kept().bitmaps[std::make_pair(module_, bitmapId)];
    if (!loaded.pixels.empty()) {
        return &loaded.pixels;
    }
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = info.bmWidth;
    format.bmiHeader.biHeight = -info.bmHeight;  // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(static_cast<size_t>(info.bmWidth) * info.bmHeight);
    if (GetDIBits(dc_, loaded.bitmap, 0, static_cast<UINT>(info.bmHeight), pixels.data(), &format,
                  DIB_RGB_COLORS) != info.bmHeight) {
        reason = "cannot be read: " + windowsError("GetDIBits");
        return nullptr;
    }
    loaded.pixels = std::move(pixels);
    return &loaded.pixels;
}

// Stretched by the one rule both renderers share (gauge_scale.h), pixel by
// pixel: StretchBlt leaves its sampling to the driver.
bool GdiCanvas::drawStretched(int32_t bitmapId, int32_t x, int32_t y, bool blackUndrawn,
                              std::string& reason)
{
    const std::vector<uint32_t>* pixels = bitmapPixels(bitmapId, reason);
    if (pixels == nullptr) {
        return false;
    }
    const BITMAP& info = kept().bitmaps[std::make_pair(module_, bitmapId)].info;
    SampledSpan columns = sampledSpan(scale_.x, x, info.bmWidth, width_);
    SampledSpan rows = sampledSpan(scale_.y, y, info.bmHeight, height_);
    GdiFlush();
    auto* picture = static_cast<uint32_t*>(bits_);
    for (int32_t row = 0; row < rows.count; ++row) {
        const uint32_t* from =
            pixels->data() + static_cast<size_t>(rows.source[row]) * info.bmWidth;
        uint32_t* to = picture + static_cast<size_t>(rows.first + row) * width_ + columns.first;
        for (int32_t column = 0; column < columns.count; ++column) {
            uint32_t pixel = from[columns.source[column]] & 0x00FFFFFF;
            if (!blackUndrawn || pixel != 0) {
                to[column] = pixel;
            }
        }
    }
    return true;
}

HFONT GdiCanvas::createFont(const TextBox& box, const std::string& face, int pixelSize)
{
    // A negative height asks for the em, as the native renderer sizes its face.
    return CreateFontA(-pixelSize, 0, 0, 0, box.fontWeight, FALSE, FALSE, FALSE, box.charset,
                       OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                       FIXED_PITCH | FF_MODERN, face.c_str());
}

// The element's own face where the system has it, else the stand-in.
std::string GdiCanvas::chooseFace(const TextBox& box)
{
    auto key = std::make_tuple(box.fontFace, box.fontWeight, box.charset);
    auto known = kept().faces.find(key);
    if (known != kept().faces.end()) {
        return known->second;
    }
    std::string chosenFace = box.fontFace;
    for (const std::string& face : {box.fontFace, std::string(kStandInFace)}) {
        HFONT font = createFont(box, face, 12);
        HGDIOBJ previous = SelectObject(dc_, font);
        char chosen[LF_FACESIZE] = {};
        GetTextFaceA(dc_, sizeof chosen, chosen);
        SelectObject(dc_, previous);
        DeleteObject(font);
        if (lstrcmpiA(chosen, face.c_str()) == 0) {
            chosenFace = face;
            break;
        }
    }
    return kept().faces[key] = chosenFace;
}

// A font of the face at a size, with its metrics and every character's
// advance, made once.
const KeptFont* GdiCanvas::fontAt(const TextBox& box, const std::string& face, int pixelSize)
{
    auto key = std::make_tuple(face, box.fontWeight, box.charset, pixelSize);
    auto known = kept().fonts.find(key);
    if (known != kept().fonts.end()) {
        return &known->second;
    }
    HFONT font = createFont(box, face, pixelSize);
    if (font == nullptr) {
        return nullptr;
    }
    KeptFont& made = kept().fonts[key];
    made.font = font;
    HGDIOBJ previous = SelectObject(dc_, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc_, &metrics);
    for (int character = 0; character < 256; ++character) {
        char one = static_cast<char>(character);
        SIZE extent{};
        GetTextExtentPoint32A(dc_, &one, 1, &extent);
        made.advances[character] = extent.cx;
    }
    SelectObject(dc_, previous);
    made.metrics = FontMetrics{metrics.tmAscent, metrics.tmDescent, made.advances['0']};
    return &made;
}

bool GdiCanvas::drawText(const TextBox& box, std::string& error)
{
    RECT rect{box.x, box.y, box.x + box.width, box.y + box.height};
    HBRUSH back =
        CreateSolidBrush(RGB(box.backColour.red, box.backColour.green, box.backColour.blue));
    FillRect(dc_, &rect, back);
    DeleteObject(back);
    if (box.text.empty()) {
        return true;
    }

    std::string face = chooseFace(box);
    size_t capacity = std::max(box.capacity, box.text.size());
    auto sizeKey =
        std::make_tuple(face, box.fontWeight, box.charset, box.width, box.height, capacity);
    auto knownSize = kept().sizes.find(sizeKey);
    int size = knownSize != kept().sizes.end()
                   ? knownSize->second
                   : kept().sizes[sizeKey] =
                         fittedPixelSize(box.width, box.height, capacity, [&](int pixelSize) {
                             const KeptFont* tried = fontAt(box, face, pixelSize);
                             return tried != nullptr ? tried->metrics : FontMetrics{};
                         });
    const KeptFont* font = fontAt(box, face, size);
    if (font == nullptr) {
        error = "cannot create the font " + face + ": " + windowsError("CreateFont");
        return false;
    }
    HGDIOBJ previous = SelectObject(dc_, font->font);
    int32_t textWidth = 0;
    for (char character : box.text) {
        textWidth += font->advances[static_cast<unsigned char>(character)];
    }
    TextPlacement placement = placeText(box, textWidth, font->metrics);

    // Character by character, each in its colour, clipped to the box.
    SetBkMode(dc_, TRANSPARENT);
    SetTextAlign(dc_, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    int32_t pen = placement.left;
    for (size_t i = 0; i < box.text.size(); ++i) {
        Rgb colour =
            i < box.highlighted.size() && box.highlighted[i] ? box.highlightColour : box.textColour;
        SetTextColor(dc_, RGB(colour.red, colour.green, colour.blue));
        ExtTextOutA(dc_, pen, placement.baseline, ETO_CLIPPED, &rect, &box.text[i], 1, nullptr);
        pen += font->advances[static_cast<unsigned char>(box.text[i])];
    }
    SelectObject(dc_, previous);
    return true;
}

bool GdiCanvas::finish(RgbImage& picture, std::string& error)
{
    if (bits_ == nullptr) {
        error = "nothing was drawn";
        return false;
    }
    GdiFlush();
    RgbImage copy(width_, height_);
    const auto* bgra = static_cast<const uint8_t*>(bits_);
    uint8_t* rgb = copy.data();
    for (size_t n = 0; n < static_cast<size_t>(width_) * static_cast<size_t>(height_); ++n) {
        rgb[3 * n] = bgra[4 * n + 2];
        rgb[3 * n + 1] = bgra[4 * n + 1];
        rgb[3 * n + 2] = bgra[4 * n];
    }
    picture = std::move(copy);
    return true;
}

}  // namespace

std::unique_ptr<GaugeCanvas> makeGaugeCanvas(const host::LoadedGauge& gauge, const BitmapLibrary&)
{
    return std::make_unique<GdiCanvas>(static_cast<HMODULE>(gauge.module()));
}

std::unique_ptr<GaugeCanvas> makeLabelCanvas()
{
    return std::make_unique<GdiCanvas>(nullptr);
}
