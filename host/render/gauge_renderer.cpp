#include "host/render/gauge_renderer.h"

#include "host/render/text_highlight.h"
#include "host/render/text_painter.h"

#include <algorithm>
#include <cstring>

namespace {

class Renderer {
public:
    Renderer(const BitmapLibrary& bitmaps, uint32_t simulatorSelection, RgbImage& picture,
             std::string& error)
        : bitmaps_(bitmaps), selection_(simulatorSelection), picture_(picture), error_(error)
    {
    }

    bool drawBackground(const ElementHeader& root);
    bool drawChild(const host::ElementState& state, size_t number);

private:
    bool drawBitmap(const ElementHeader& element, int32_t bitmapId, const std::string& what);
    bool drawText(const host::ElementState& state);

    const BitmapLibrary& bitmaps_;
    uint32_t selection_;
    RgbImage& picture_;
    std::string& error_;
    TextPainter painter_;
    bool fontOpen_ = false;
};

bool Renderer::drawBackground(const ElementHeader& root)
{
    if (root.kind != KindStaticImage) {
        error_ = "the root element is of kind " + std::to_string(root.kind) + ", not a static image";
        return false;
    }
    const RgbImage* background = bitmaps_.find(root.bitmapId);
    if (background == nullptr) {
        error_ = "the background bitmap " + bitmapName(root.bitmapId) + " is missing";
        return false;
    }
    // The background fixes the gauge's pixel space.
    picture_ = RgbImage(background->width(), background->height());
    return drawBitmap(root, root.bitmapId, "the background");
}

bool Renderer::drawChild(const host::ElementState& state, size_t number)
{
    const ElementHeader& element = *state.element;
    std::string what = "child " + std::to_string(number);
    switch (element.kind) {
    case KindStaticImage:
        return drawBitmap(element, element.bitmapId, what);
    case KindIcon:
        return drawBitmap(element, iconStateBitmap(element.bitmapId, state.iconState),
                          what + " in state " + std::to_string(state.iconState));
    case KindString:
        return drawText(state);
    default:
        error_ = what + " is of unknown kind " + std::to_string(element.kind);
        return false;
    }
}

bool Renderer::drawBitmap(const ElementHeader& element, int32_t bitmapId, const std::string& what)
{
    const RgbImage* bitmap = bitmaps_.find(bitmapId);
    if (bitmap == nullptr) {
        error_ = "bitmap " + bitmapName(bitmapId) + " of " + what + " is missing";
        return false;
    }
    bool blackUndrawn = (element.imageFlags & ImageTransparent) != 0;
    for (int32_t y = 0; y < bitmap->height(); ++y) {
        for (int32_t x = 0; x < bitmap->width(); ++x) {
            int64_t targetX = int64_t{element.x} + x;
            int64_t targetY = int64_t{element.y} + y;
            Rgb colour = bitmap->at(x, y);
            if ((blackUndrawn && colour == kPureBlack) || targetX < 0 || targetY < 0 ||
                targetX >= picture_.width() || targetY >= picture_.height()) {
                continue;
            }
            picture_.set(static_cast<int32_t>(targetX), static_cast<int32_t>(targetY), colour);
        }
    }
    return true;
}

bool Renderer::drawText(const host::ElementState& state)
{
    if (!fontOpen_) {
        if (!painter_.open(kTextFontPath, error_)) {
            return false;
        }
        fontOpen_ = true;
    }
    const auto& element = *reinterpret_cast<const StringElement*>(state.element);
    std::string text(state.text.data(), strnlen(state.text.data(), state.text.size()));
    TextBox box{element.header.x,
                element.header.y,
                element.boxWidth,
                element.boxHeight,
                element.maxLength,
                element.drawFlags,
                text,
                highlightedCharacters(element, text.size(), selection_),
                colourFromWord(element.textColour),
                colourFromWord(element.backColour),
                colourFromWord(element.highlightColour)};
    painter_.draw(picture_, box);
    return true;
}

}  // namespace

bool renderGauge(const host::LoadedGauge& gauge, const BitmapLibrary& bitmaps,
                 uint32_t simulatorSelection, RgbImage& picture, std::string& error)
{
    const std::vector<host::ElementState>& elements = gauge.elements();
    if (elements.empty()) {
        error = "the gauge has no elements: install it before rendering";
        return false;
    }
    RgbImage drawn;
    Renderer renderer(bitmaps, simulatorSelection, drawn, error);
    if (!renderer.drawBackground(*elements[0].element)) {
        return false;
    }
    for (size_t number = 1; number < elements.size(); ++number) {
        if (!renderer.drawChild(elements[number], number)) {
            return false;
        }
    }
    picture = std::move(drawn);
    return true;
}

bool renderGaugePng(const host::LoadedGauge& gauge, const BitmapLibrary& bitmaps,
                    uint32_t simulatorSelection, const std::string& pngPath, std::string& error)
{
    RgbImage picture;
    return renderGauge(gauge, bitmaps, simulatorSelection, picture, error) &&
           writePng(picture, pngPath, error);
}

bool outlineAreas(RgbImage& picture, std::span<const AreaOutline> areas, std::string& error)
{
    constexpr Rgb kOutline{255, 0, 255};
    constexpr Rgb kLabelText{255, 255, 255};
    constexpr int32_t kLabelHeight = 9;
    TextPainter painter;
    if (!painter.open(kTextFontPath, error)) {
        return false;
    }
    auto plot = [&](int64_t x, int64_t y) {
        if (x >= 0 && y >= 0 && x < picture.width() && y < picture.height()) {
            picture.set(static_cast<int32_t>(x), static_cast<int32_t>(y), kOutline);
        }
    };
    for (const AreaOutline& area : areas) {
        if (area.width <= 0 || area.height <= 0) {
            continue;
        }
        int64_t right = int64_t{area.x} + area.width - 1;
        int64_t bottom = int64_t{area.y} + area.height - 1;
        for (int64_t x = area.x; x <= right; ++x) {
            plot(x, area.y);
            plot(x, bottom);
        }
        for (int64_t y = area.y; y <= bottom; ++y) {
            plot(area.x, y);
            plot(right, y);
        }
        // The label stays inside its area, so that neighbours stay readable;
        // a narrow area shows the beginning of its name (`names` lists them all).
        constexpr int32_t kCharacterWidth = 5;
        size_t fits = static_cast<size_t>(std::max(0, (area.width - 4) / kCharacterWidth));
        std::string shown = area.name.substr(0, fits);
        if (shown.empty()) {
            continue;
        }
        int32_t width = static_cast<int32_t>(shown.size()) * kCharacterWidth + 2;
        TextBox label{area.x + 1, area.y + 1, width, kLabelHeight, shown.size(), TextSingleLine,
                      shown, std::vector<bool>(shown.size(), false), kLabelText, kOutline,
                      kLabelText};
        painter.draw(picture, label);
    }
    return true;
}
