#include "host/render/gauge_renderer.h"

#include "host/render/gauge_canvas.h"

#include <cstdio>
#include <fstream>

namespace {

class Renderer {
public:
    Renderer(GaugeCanvas& canvas, uint32_t simulatorSelection, std::vector<TextBox>& boxes,
             std::string& error)
        : canvas_(canvas), selection_(simulatorSelection), boxes_(boxes), error_(error)
    {
    }

    bool drawBackground(const ElementHeader& root);
    bool drawChild(const host::ElementState& state, size_t number);

private:
    bool drawBitmap(const ElementHeader& element, int32_t bitmapId, const std::string& what);

    GaugeCanvas& canvas_;
    uint32_t selection_;
    std::vector<TextBox>& boxes_;
    std::string& error_;
};

bool Renderer::drawBackground(const ElementHeader& root)
{
    if (root.kind != KindStaticImage) {
        error_ =
            "the root element is of kind " + std::to_string(root.kind) + ", not a static image";
        return false;
    }
    // The background fixes the gauge's pixel space.
    std::string reason;
    if (!canvas_.start(root.bitmapId, reason)) {
        error_ = "the background bitmap " + bitmapName(root.bitmapId) + " " + reason;
        return false;
    }
    return true;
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
        boxes_.push_back(textBoxOf(state, selection_));
        return canvas_.drawText(boxes_.back(), error_);
    default:
        error_ = what + " is of unknown kind " + std::to_string(element.kind);
        return false;
    }
}

bool Renderer::drawBitmap(const ElementHeader& element, int32_t bitmapId, const std::string& what)
{
    bool blackUndrawn = (element.imageFlags & ImageTransparent) != 0;
    std::string reason;
    if (!canvas_.drawBitmap(bitmapId, element.x, element.y, blackUndrawn, reason)) {
        error_ = "bitmap " + bitmapName(bitmapId) + " of " + what + " " + reason;
        return false;
    }
    return true;
}

std::string colourText(Rgb colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", colour.red, colour.green, colour.blue);
    return text;
}

}  // namespace

bool renderGauge(const host::LoadedGauge& gauge, const BitmapLibrary& bitmaps,
                 uint32_t simulatorSelection, RgbImage& picture, std::vector<TextBox>& boxes,
                 std::string& error)
{
    const std::vector<host::ElementState>& elements = gauge.elements();
    if (elements.empty()) {
        error = "the gauge has no elements: install it before rendering";
        return false;
    }
    std::unique_ptr<GaugeCanvas> canvas = makeGaugeCanvas(gauge, bitmaps);
    std::vector<TextBox> drawnBoxes;
    Renderer renderer(*canvas, simulatorSelection, drawnBoxes, error);
    if (!renderer.drawBackground(*elements[0].element)) {
        return false;
    }
    for (size_t number = 1; number < elements.size(); ++number) {
        if (!renderer.drawChild(elements[number], number)) {
            return false;
        }
    }
    if (!canvas->finish(picture, error)) {
        return false;
    }
    boxes = std::move(drawnBoxes);
    return true;
}

bool renderGauge(const host::LoadedGauge& gauge, const BitmapLibrary& bitmaps,
                 uint32_t simulatorSelection, RgbImage& picture, std::string& error)
{
    std::vector<TextBox> boxes;
    return renderGauge(gauge, bitmaps, simulatorSelection, picture, boxes, error);
}

bool renderGaugePng(const host::LoadedGauge& gauge, const BitmapLibrary& bitmaps,
                    uint32_t simulatorSelection, const std::string& pngPath, std::string& error)
{
    RgbImage picture;
    std::vector<TextBox> boxes;
    return renderGauge(gauge, bitmaps, simulatorSelection, picture, boxes, error) &&
           writePng(picture, pngPath, error) &&
           writeTextBoxes(boxes, textBoxesPath(pngPath), error);
}

std::string textBoxesPath(const std::string& pngPath)
{
    size_t slash = pngPath.find_last_of("/\\");
    size_t dot = pngPath.rfind('.');
    bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? pngPath.substr(0, dot) : pngPath) + ".boxes";
}

bool writeTextBoxes(const std::vector<TextBox>& boxes, const std::string& path, std::string& error)
{
    std::ofstream out(path, std::ios::binary);
    for (const TextBox& box : boxes) {
        std::string mask;
        for (bool highlighted : box.highlighted) {
            mask += highlighted ? '^' : '.';
        }
        out << box.x << ' ' << box.y << ' ' << box.width << ' ' << box.height << ' '
            << colourText(box.textColour) << ' ' << colourText(box.backColour) << ' '
            << colourText(box.highlightColour) << " [" << mask << "] \"" << box.text << "\"\n";
    }
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
