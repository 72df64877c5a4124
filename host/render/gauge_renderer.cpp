/*
 * Draws a gauge through a platform canvas into an RGB picture: alone, with named areas outlined,
 * or over a screen picture. drawGauge makes the canvas, and a Renderer starts it on the root
 * element's bitmap and then adds the children, collecting the text boxes as it goes. The canvas
 * comes back unfinished, so that renderGaugeWithAreas can still put its labels on; finish then
 * turns it into pixels. renderGaugeOver copies the covered part of the screen in as the underlay
 * and copies the result back out. Errors travel up as a false return with the text in error.
 */
#include "host/render/gauge_renderer.h"

#include "host/render/gauge_canvas.h"
#include "host/render/png_writer.h"
#include "host/system/file_access.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

// Draws one gauge's elements on a canvas it does not own. drawBackground has to succeed before the
// first drawChild, because starting the canvas settles the scale the children are placed by. The
// canvas, boxes and error are held by reference and must outlive it.
class Renderer {
public:
    Renderer(GaugeCanvas& canvas, const CanvasTarget& target, uint32_t simulatorSelection,
             std::vector<TextBox>& boxes, std::string& error)
        : canvas_(canvas),
          target_(target),
          selection_(simulatorSelection),
          boxes_(boxes),
          error_(error)
    {
    }

    bool drawBackground(const ElementHeader& root);
    bool drawChild(const host::ElementState& state, size_t number);

private:
    bool drawBitmap(const ElementHeader& element, int32_t bitmapId, const std::string& what);

    GaugeCanvas& canvas_;
    CanvasTarget target_;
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
    if (!canvas_.start(root.bitmapId, target_, (root.imageFlags & ImageTransparent) != 0, reason)) {
        // The canvas gives its reason as the end of a sentence, which is completed here with the
        // bitmap's name.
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
        // Bitmaps go to the canvas in the gauge's own pixels, but text boxes in drawn pixels, so
        // the box is scaled first. The scaled box is also the one kept, so the list matches the
        // picture.
        boxes_.push_back(scaledTextBox(textBoxOf(state, selection_), canvas_.scale()));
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

// The background and every child on a new canvas, not yet finished.
bool drawGauge(const host::LoadedGauge& gauge, const BitmapLibrary& bitmaps,
               const CanvasTarget& target, uint32_t simulatorSelection,
               std::unique_ptr<GaugeCanvas>& canvas, std::vector<TextBox>& boxes,
               std::string& error)
{
    const std::vector<host::ElementState>& elements = gauge.elements();
    // Past this check elements[0], the root, exists.
    if (elements.empty()) {
        error = "the gauge has no elements: install it before rendering";
        return false;
    }
    canvas = makeGaugeCanvas(gauge, bitmaps);
    Renderer renderer(*canvas, target, simulatorSelection, boxes, error);
    if (!renderer.drawBackground(*elements[0].element)) {
        return false;
    }
    // Later children cover earlier ones, so the order matters. Counting starts at 1 because
    // element 0 is the background, and the same number names the child in errors.
    for (size_t number = 1; number < elements.size(); ++number) {
        if (!renderer.drawChild(elements[number], number)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool renderGauge(const host::LoadedGauge& gauge, const BitmapLibrary& bitmaps,
                 uint32_t simulatorSelection, RgbImage& picture, std::vector<TextBox>& boxes,
                 std::string& error)
{
    return renderGaugeWithAreas(gauge, bitmaps, simulatorSelection, {}, picture, boxes, error);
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
    // A dot counts only after the last slash: "out.d/mcp" has its dot at 3 and its slash at 5, so
    // it becomes "out.d/mcp.boxes" and the folder's name stays whole.
    bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? pngPath.substr(0, dot) : pngPath) + ".boxes";
}

bool writeTextBoxes(const std::vector<TextBox>& boxes, const std::string& path, std::string& error)
{
    std::ostringstream out;
    for (const TextBox& box : boxes) {
        std::string mask;
        for (bool highlighted : box.highlighted) {
            mask += highlighted ? '^' : '.';
        }
        out << box.x << ' ' << box.y << ' ' << box.width << ' ' << box.height << ' '
            << colourText(box.textColour) << ' ' << colourText(box.backColour) << ' '
            << colourText(box.highlightColour) << " [" << mask << "] \"" << box.text << "\"\n";
    }
    std::string text = out.str();
    return replaceFile(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error);
}

namespace {

constexpr Rgb kOutlineColour{255, 0, 255};
constexpr Rgb kLabelTextColour{255, 255, 255};

// The label inside an area's top left corner: as much of its name as fits,
// so that neighbours stay readable (`names` lists them all in full).
bool areaLabel(const AreaOutline& area, TextBox& label)
{
    constexpr int32_t kCharacterWidth = 5;
    constexpr int32_t kLabelHeight = 9;
    // Four pixels go to the outline and the label's margin. An area 39 wide fits (39 - 4) / 5 = 7
    // characters in a label 37 wide, which just fills the space between the outline's sides; one 8
    // wide fits none. The max keeps a negative width from turning into a huge size_t.
    size_t fits = static_cast<size_t>(std::max(0, (area.width - 4) / kCharacterWidth));
    std::string shown = area.name.substr(0, fits);
    if (shown.empty()) {
        return false;
    }
    int32_t width = static_cast<int32_t>(shown.size()) * kCharacterWidth + 2;
    // The values follow TextBox's member order. The capacity is the shown length, so the font is
    // sized for just these characters, and the mask has one false entry for each of them.
    label = TextBox{area.x + 1,
                    area.y + 1,
                    width,
                    kLabelHeight,
                    shown.size(),
                    TextSingleLine,
                    shown,
                    std::vector<bool>(shown.size(), false),
                    kLabelTextColour,
                    kOutlineColour,
                    kLabelTextColour,
                    "Courier New"};
    return true;
}

void drawOutline(RgbImage& picture, const AreaOutline& area)
{
    // Clips pixel by pixel, so an area may lie partly or wholly off the picture.
    auto plot = [&](int64_t x, int64_t y) {
        if (x >= 0 && y >= 0 && x < picture.width() && y < picture.height()) {
            picture.set(static_cast<int32_t>(x), static_cast<int32_t>(y), kOutlineColour);
        }
    };
    // The last column and row are inclusive: x 10 and width 5 give 10 to 14. The sums are made in
    // 64 bits so that an area near the int32_t limit cannot overflow.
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
}

}  // namespace

bool renderGaugeWithAreas(const host::LoadedGauge& gauge, const BitmapLibrary& bitmaps,
                          uint32_t simulatorSelection, std::span<const AreaOutline> areas,
                          RgbImage& picture, std::vector<TextBox>& boxes, std::string& error)
{
    std::unique_ptr<GaugeCanvas> canvas;
    std::vector<TextBox> drawnBoxes;
    host::DrawnSize size = gauge.drawnSize();
    if (!drawGauge(gauge, bitmaps, CanvasTarget{size.width, size.height, nullptr},
                   simulatorSelection, canvas, drawnBoxes, error)) {
        return false;
    }
    // The areas as they land on the drawn gauge.
    std::vector<AreaOutline> drawnAreas;
    for (const AreaOutline& area : areas) {
        DrawnBox box = drawnBox(canvas->scale(), area.x, area.y, area.width, area.height);
        drawnAreas.push_back(AreaOutline{box.x, box.y, box.width, box.height, area.name});
    }
    // Labels need the canvas's text, so they go on before finish; the outlines are set straight
    // into the finished picture after it. An area that scaling shrank to nothing gets neither, and
    // a name with no room is skipped without an error.
    for (const AreaOutline& area : drawnAreas) {
        TextBox label;
        if (area.width > 0 && area.height > 0 && areaLabel(area, label) &&
            !canvas->drawText(label, error)) {
            return false;
        }
    }
    if (!canvas->finish(picture, error)) {
        return false;
    }
    for (const AreaOutline& area : drawnAreas) {
        if (area.width > 0 && area.height > 0) {
            drawOutline(picture, area);
        }
    }
    // Handed over only on success, replacing what the caller had; the labels were never put in
    // this list.
    boxes = std::move(drawnBoxes);
    return true;
}

namespace {

// A width x height part of one picture from (fromX, fromY) onto another at
// (toX, toY), as much of it as lies inside both.
void copyRows(const RgbImage& from, int32_t fromX, int32_t fromY, RgbImage& to, int32_t toX,
              int32_t toY, int32_t width, int32_t height)
{
    // The leading columns that fall outside either picture. Drawing a gauge 10 wide at left -3 on
    // a screen 100 wide gives skipX 3 and min(10, 10, 103) - 3 = 7 columns.
    int32_t skipX = std::max({0, -fromX, -toX});
    int32_t skipY = std::max({0, -fromY, -toY});
    int32_t columns = std::min({width, from.width() - fromX, to.width() - toX}) - skipX;
    // Unlike columns, this is an end index and not a count, since the loop already starts at
    // skipY.
    int32_t rows = std::min({height, from.height() - fromY, to.height() - toY});
    // Without the columns test, a part wholly to one side would make a negative count that the
    // cast below turns into an enormous length.
    for (int32_t y = skipY; y < rows && columns > 0; ++y) {
        std::memcpy(
            to.data() + (static_cast<size_t>(toY + y) * to.width() + toX + skipX) * 3,
            from.data() + (static_cast<size_t>(fromY + y) * from.width() + fromX + skipX) * 3,
            static_cast<size_t>(columns) * 3);
    }
}

}  // namespace

bool renderGaugeOver(const host::LoadedGauge& gauge, const BitmapLibrary& bitmaps,
                     uint32_t simulatorSelection, int32_t left, int32_t top, RgbImage& screen,
                     std::vector<TextBox>& screenBoxes, std::string& error)
{
    host::DrawnSize size = gauge.drawnSize();
    // Checked before the size is used to allocate the underlay.
    if (size.width <= 0 || size.height <= 0) {
        error = "the gauge has no drawn size to be drawn over a window at";
        return false;
    }
    // What the gauge covers of the screen; off the screen, pure black.
    RgbImage under(size.width, size.height);
    copyRows(screen, left, top, under, 0, 0, size.width, size.height);
    std::unique_ptr<GaugeCanvas> canvas;
    std::vector<TextBox> boxes;
    RgbImage drawn;
    // The canvas target points at under, so under has to stay alive while the gauge is drawn.
    if (!drawGauge(gauge, bitmaps, CanvasTarget{size.width, size.height, &under},
                   simulatorSelection, canvas, boxes, error) ||
        !canvas->finish(drawn, error)) {
        return false;
    }
    // The whole rectangle can go back, black included, because undrawn pixels already hold what
    // the screen had there. Until this line the screen is untouched.
    copyRows(drawn, 0, 0, screen, left, top, size.width, size.height);
    // Moved from the gauge's corner to the screen's, without clipping: a box at x 5 with left -20
    // is listed at -15.
    for (TextBox& box : boxes) {
        box.x += left;
        box.y += top;
        screenBoxes.push_back(std::move(box));
    }
    return true;
}

bool drawLabels(std::span<const TextBox> labels, RgbImage& screen, std::string& error)
{
    std::unique_ptr<GaugeCanvas> canvas = makeLabelCanvas();
    // The canvas works on its own copy of the screen at scale one, so label positions are screen
    // pixels. If a label fails, the return comes before finish and the screen keeps its old
    // pixels.
    if (!canvas->startOver(screen, error)) {
        return false;
    }
    for (const TextBox& label : labels) {
        if (!canvas->drawText(label, error)) {
            return false;
        }
    }
    return canvas->finish(screen, error);
}
