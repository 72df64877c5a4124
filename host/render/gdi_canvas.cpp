// The Windows drawing primitives: the platform's GDI, as the simulator draws.
// Every bitmap is loaded from the gauge module's own resources by its id;
// the picture is a 32-bit top-down DIB section selected into a memory DC;
// text goes through the font the element names.
#include "host/render/gauge_canvas.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace {

// Wine has no "Courier New" of its own; Liberation Mono (fonts-liberation)
// has its metrics and is what the native renderer draws with.
constexpr char kStandInFace[] = "Liberation Mono";

std::string windowsError(const char* what)
{
    return std::string(what) + " failed, error " + std::to_string(GetLastError());
}

class GdiCanvas : public GaugeCanvas {
public:
    explicit GdiCanvas(HMODULE module) : module_(module) {}
    ~GdiCanvas() override;
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;

    bool start(int32_t backgroundId, std::string& reason) override;
    bool drawBitmap(int32_t bitmapId, int32_t x, int32_t y, bool blackUndrawn,
                    std::string& reason) override;
    bool drawText(const TextBox& box, std::string& error) override;
    bool finish(RgbImage& picture, std::string& error) override;

private:
    HBITMAP loadBitmap(int32_t bitmapId, BITMAP& info, std::string& reason);
    HFONT createFont(const TextBox& box, const std::string& face, int pixelSize);
    std::string chooseFace(const TextBox& box);
    FontMetrics measure(HFONT font);

    HMODULE module_;
    HDC dc_ = nullptr;
    HDC sourceDc_ = nullptr;
    HBITMAP picture_ = nullptr;
    HGDIOBJ originalBitmap_ = nullptr;
    void* bits_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

GdiCanvas::~GdiCanvas()
{
    if (dc_ != nullptr) {
        SelectObject(dc_, originalBitmap_);
        DeleteDC(dc_);
    }
    if (sourceDc_ != nullptr) {
        DeleteDC(sourceDc_);
    }
    if (picture_ != nullptr) {
        DeleteObject(picture_);
    }
}

HBITMAP GdiCanvas::loadBitmap(int32_t bitmapId, BITMAP& info, std::string& reason)
{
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
    return bitmap;
}

bool GdiCanvas::start(int32_t backgroundId, std::string& reason)
{
    BITMAP info{};
    HBITMAP background = loadBitmap(backgroundId, info, reason);
    if (background == nullptr) {
        return false;
    }
    DeleteObject(background);
    width_ = info.bmWidth;
    height_ = info.bmHeight;

    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width_;
    format.bmiHeader.biHeight = -height_;  // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    sourceDc_ = CreateCompatibleDC(nullptr);
    picture_ = CreateDIBSection(dc_, &format, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (dc_ == nullptr || sourceDc_ == nullptr || picture_ == nullptr) {
        reason = "has no picture to be drawn in: " + windowsError("CreateDIBSection");
        return false;
    }
    originalBitmap_ = SelectObject(dc_, picture_);
    return drawBitmap(backgroundId, 0, 0, false, reason);
}

bool GdiCanvas::drawBitmap(int32_t bitmapId, int32_t x, int32_t y, bool blackUndrawn,
                           std::string& reason)
{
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
    DeleteObject(bitmap);
    return drawn != FALSE;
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
    for (const std::string& face : {box.fontFace, std::string(kStandInFace)}) {
        HFONT font = createFont(box, face, 12);
        HGDIOBJ previous = SelectObject(dc_, font);
        char chosen[LF_FACESIZE] = {};
        GetTextFaceA(dc_, sizeof chosen, chosen);
        SelectObject(dc_, previous);
        DeleteObject(font);
        if (lstrcmpiA(chosen, face.c_str()) == 0) {
            return face;
        }
    }
    return box.fontFace;
}

FontMetrics GdiCanvas::measure(HFONT font)
{
    HGDIOBJ previous = SelectObject(dc_, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc_, &metrics);
    SIZE digit{};
    GetTextExtentPoint32A(dc_, "0", 1, &digit);
    SelectObject(dc_, previous);
    return FontMetrics{metrics.tmAscent, metrics.tmDescent, digit.cx};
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
    int size = fittedPixelSize(box.width, box.height, std::max(box.capacity, box.text.size()),
                               [&](int pixelSize) {
                                   HFONT font = createFont(box, face, pixelSize);
                                   FontMetrics metrics = measure(font);
                                   DeleteObject(font);
                                   return metrics;
                               });
    HFONT font = createFont(box, face, size);
    if (font == nullptr) {
        error = "cannot create the font " + face + ": " + windowsError("CreateFont");
        return false;
    }
    FontMetrics metrics = measure(font);
    HGDIOBJ previous = SelectObject(dc_, font);
    std::vector<int32_t> advances;
    int32_t textWidth = 0;
    for (char character : box.text) {
        SIZE extent{};
        GetTextExtentPoint32A(dc_, &character, 1, &extent);
        advances.push_back(extent.cx);
        textWidth += extent.cx;
    }
    TextPlacement placement = placeText(box, textWidth, metrics);

    // Character by character, each in its colour, clipped to the box.
    SetBkMode(dc_, TRANSPARENT);
    SetTextAlign(dc_, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    int32_t pen = placement.left;
    for (size_t i = 0; i < box.text.size(); ++i) {
        Rgb colour =
            i < box.highlighted.size() && box.highlighted[i] ? box.highlightColour : box.textColour;
        SetTextColor(dc_, RGB(colour.red, colour.green, colour.blue));
        ExtTextOutA(dc_, pen, placement.baseline, ETO_CLIPPED, &rect, &box.text[i], 1, nullptr);
        pen += advances[i];
    }
    SelectObject(dc_, previous);
    DeleteObject(font);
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
    const auto* pixels = static_cast<const uint8_t*>(bits_);
    for (int32_t y = 0; y < height_; ++y) {
        for (int32_t x = 0; x < width_; ++x) {
            const uint8_t* bgra = pixels + (static_cast<size_t>(y) * width_ + x) * 4;
            copy.set(x, y, Rgb{bgra[2], bgra[1], bgra[0]});
        }
    }
    picture = std::move(copy);
    return true;
}

}  // namespace

std::unique_ptr<GaugeCanvas> makeGaugeCanvas(const host::LoadedGauge& gauge, const BitmapLibrary&)
{
    return std::make_unique<GdiCanvas>(static_cast<HMODULE>(gauge.module()));
}
