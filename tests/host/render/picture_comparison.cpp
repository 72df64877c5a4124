/*
 * Judges whether two drawings of one gauge agree, and turns each disagreement into a line of text.
 * A caller gets the pictures from readPng and the boxes from readTextBoxes, then hands them to
 * comparePictures, which demands equal sizes before it looks at pixels. Pixels in no box must
 * match exactly; compareBox then walks each box, where inkOf reduces a pixel to a share of text or
 * highlight colour and the shares are compared instead of the raw colours. Nothing is kept between
 * calls: findings pass through the vector that comparePictures owns and returns.
 */
#include "tests/host/render/picture_comparison.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// How a pixel of a box is made: which ink (0 none, 1 text, 2 highlight), how
// much of it, and whether it is any blend of the box's colours at all.
struct Ink {
    // At most one of the two shares is above zero, since inkOf sets just one; both stay zero for a
    // back-coloured or foreign pixel.
    double text = 0;
    double highlight = 0;
    bool foreign = false;
};

// The share of ink in pixel, on the line from back to ink, and how far the
// pixel lies from that line (largest channel).
void project(Rgb pixel, Rgb back, Rgb ink, double& share, int& residual)
{
    const int p[3] = {pixel.red, pixel.green, pixel.blue};
    const int b[3] = {back.red, back.green, back.blue};
    const int k[3] = {ink.red, ink.green, ink.blue};
    double along = 0;
    double length = 0;
    for (int c = 0; c < 3; ++c) {
        // The dot product of back-to-pixel and back-to-ink, divided by the squared length of
        // back-to-ink, gives the share. Grey 128 on black with white ink gives 128/255, about 0.5.
        along += double(p[c] - b[c]) * (k[c] - b[c]);
        length += double(k[c] - b[c]) * (k[c] - b[c]);
    }
    // Ink equal to the back colour has no line to project on: the share is 0 and the residual
    // becomes the plain distance from the back colour. The clamp makes a pixel beyond either end
    // count its overshoot as residual.
    share = length == 0 ? 0 : std::clamp(along / length, 0.0, 1.0);
    residual = 0;
    for (int c = 0; c < 3; ++c) {
        double expected = b[c] + share * (k[c] - b[c]);
        residual = std::max(residual, static_cast<int>(std::lround(std::fabs(p[c] - expected))));
    }
}

// The line that passes nearer the pixel decides which ink it is. On black with white text and
// yellow highlight, grey (128, 128, 128) lies on the text line but 128 off the highlight line in
// blue, so it is text at about 0.5. A tie goes to text.
Ink inkOf(Rgb pixel, const BoxOnPicture& box)
{
    Ink ink;
    if (pixel == box.back) {
        return ink;
    }
    double textShare;
    double highlightShare;
    int textResidual;
    int highlightResidual;
    project(pixel, box.back, box.text, textShare, textResidual);
    project(pixel, box.back, box.highlight, highlightShare, highlightResidual);
    if (std::min(textResidual, highlightResidual) > kColourSlack) {
        ink.foreign = true;
    } else if (textResidual <= highlightResidual) {
        ink.text = textShare;
    } else {
        ink.highlight = highlightShare;
    }
    return ink;
}

// Both shares must agree, so full text against full highlight differs by 1 in each and fails. The
// foreign flag is not looked at here.
bool sameInk(const Ink& a, const Ink& b)
{
    return std::fabs(a.text - b.text) <= kInkStep &&
           std::fabs(a.highlight - b.highlight) <= kInkStep;
}

// Whether the picture has the ink at or beside (x, y), the eight neighbours
// included: where a rasteriser rounded a glyph's edge a pixel apart.
bool nearSameInk(const RgbImage& picture, int32_t x, int32_t y, const Ink& ink,
                 const BoxOnPicture& box)
{
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            // The limit is the picture, not the box, so at a box's border the pixels just outside
            // it are weighed too.
            if (picture.contains(x + dx, y + dy) &&
                sameInk(inkOf(picture.at(x + dx, y + dy), box), ink)) {
                return true;
            }
        }
    }
    return false;
}

std::string at(int32_t x, int32_t y)
{
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

bool inside(const BoxOnPicture& box, int32_t x, int32_t y)
{
    // Right and bottom edges are exclusive: x 4 with width 50 covers 4 to 53. The sums are 64-bit
    // so that a large position plus size cannot overflow.
    return x >= box.x && y >= box.y && x < int64_t{box.x} + box.width &&
           y < int64_t{box.y} + box.height;
}

void compareBox(const RgbImage& expected, const RgbImage& actual, const BoxOnPicture& box,
                std::vector<std::string>& findings)
{
    int edgePixels = 0;
    int otherPixels = 0;
    std::string firstEdge;
    std::string firstOther;
    // Which of the text and highlight colours each picture shows at full ink.
    bool fullInk[2][2] = {};
    // The box is clipped to the expected picture alone, which serves for both because
    // comparePictures has already found the sizes equal.
    int64_t bottom = std::min<int64_t>(int64_t{box.y} + box.height, expected.height());
    int64_t right = std::min<int64_t>(int64_t{box.x} + box.width, expected.width());
    for (int32_t y = std::max(box.y, 0); y < bottom; ++y) {
        for (int32_t x = std::max(box.x, 0); x < right; ++x) {
            Ink want = inkOf(expected.at(x, y), box);
            Ink got = inkOf(actual.at(x, y), box);
            const Rgb pixels[2] = {expected.at(x, y), actual.at(x, y)};
            for (int picture = 0; picture < 2; ++picture) {
                // An ink that equals the back colour is left out, or every bare pixel would count
                // as showing it.
                fullInk[picture][0] |= pixels[picture] == box.text && box.text != box.back;
                fullInk[picture][1] |=
                    pixels[picture] == box.highlight && box.highlight != box.back;
            }
            // One foreign pixel ends the box with this single finding; the counts gathered so far
            // are dropped. If both pictures are foreign here, the second is the one named.
            if (got.foreign || want.foreign) {
                findings.push_back("box " + box.line + ": colour " +
                                   colourText((got.foreign ? actual : expected).at(x, y)) + " at " +
                                   at(x, y) + " in the " + (got.foreign ? "second" : "first") +
                                   " picture is none of the box's colours");
                return;
            }
            if (!sameInk(want, got)) {
                // Both directions are needed. A stem grown by a pixel finds its ink beside it in
                // the expected picture, so it is an edge; a lone dot finds bare back nearby in its
                // own picture but no such ink in the expected one, so it is not.
                bool edge =
                    nearSameInk(actual, x, y, want, box) && nearSameInk(expected, x, y, got, box);
                int& count = edge ? edgePixels : otherPixels;
                std::string& first = edge ? firstEdge : firstOther;
                if (count++ == 0) {
                    first = at(x, y) + " " + colourText(expected.at(x, y)) + " against " +
                            colourText(actual.at(x, y));
                }
            }
        }
    }
    const char* inkNames[2] = {"text colour", "highlight colour"};
    for (int ink = 0; ink < 2; ++ink) {
        // Catches what the ink step lets through: white text drawn as 223 grey has a share of
        // about 0.87, within 0.5 of full, yet never equals the text colour exactly.
        if (fullInk[0][ink] != fullInk[1][ink]) {
            findings.push_back("box " + box.line + ": the " + inkNames[ink] + " shows in the " +
                               (fullInk[0][ink] ? "first" : "second") + " picture only");
        }
    }
    if (otherPixels > 0) {
        findings.push_back("box " + box.line + ": " + std::to_string(otherPixels) +
                           " pixels differ in ink away from any edge, the first at " + firstOther);
    }
    if (edgePixels > kMaxEdgePixels) {
        findings.push_back("box " + box.line + ": " + std::to_string(edgePixels) +
                           " pixels differ in ink at glyph edges (at most " +
                           std::to_string(kMaxEdgePixels) + "), the first at " + firstEdge);
    }
}

}  // namespace

bool readTextBoxes(const std::string& path, std::vector<BoxOnPicture>& boxes, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    boxes.clear();
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        BoxOnPicture box;
        std::string colours[3];
        // Only the first seven fields are parsed; the rest of the line stays in box.line for the
        // findings. An empty line is an error too, and boxes then keeps the lines read before it.
        if (!(fields >> box.x >> box.y >> box.width >> box.height >> colours[0] >> colours[1] >>
              colours[2])) {
            error = path + ": not a text box line: " + line;
            return false;
        }
        Rgb* targets[3] = {&box.text, &box.back, &box.highlight};
        for (int i = 0; i < 3; ++i) {
            // Red is in the high byte here, so FF8000 gives (255, 128, 0); the gauge's own colour
            // words hold red in the low byte.
            unsigned long word = std::stoul(colours[i], nullptr, 16);
            *targets[i] = Rgb{static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 8),
                              static_cast<uint8_t>(word)};
        }
        box.line = line;
        boxes.push_back(box);
    }
    return true;
}

bool readPng(const std::string& path, RgbImage& picture, std::string& error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        error = "cannot read " + path + ": " + image.message;
        return false;
    }
    // Must be set between the two libpng calls: it asks for three bytes per pixel, and
    // PNG_IMAGE_SIZE depends on it.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        error = "cannot read " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    RgbImage read(static_cast<int32_t>(image.width), static_cast<int32_t>(image.height));
    for (int32_t y = 0; y < read.height(); ++y) {
        for (int32_t x = 0; x < read.width(); ++x) {
            // Rows are packed without padding, so in a picture 4 wide, pixel (2, 1) starts at byte
            // (1 * 4 + 2) * 3 = 18.
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * read.width() + x) * 3];
            read.set(x, y, Rgb{p[0], p[1], p[2]});
        }
    }
    // Reached only after a full read, so a failure leaves the caller's picture as it was.
    picture = std::move(read);
    return true;
}

std::vector<std::string> comparePictures(const RgbImage& expected, const RgbImage& actual,
                                         const std::vector<BoxOnPicture>& boxes)
{
    std::vector<std::string> findings;
    if (expected.width() != actual.width() || expected.height() != actual.height()) {
        findings.push_back("sizes differ: " + std::to_string(expected.width()) + " x " +
                           std::to_string(expected.height()) + " against " +
                           std::to_string(actual.width()) + " x " +
                           std::to_string(actual.height()));
        // The loops below use one set of coordinates for both pictures, so they cannot run on
        // unequal sizes.
        return findings;
    }
    int outside = 0;
    std::string first;
    for (int32_t y = 0; y < expected.height(); ++y) {
        for (int32_t x = 0; x < expected.width(); ++x) {
            bool inAnyBox = std::any_of(boxes.begin(), boxes.end(),
                                        [&](const BoxOnPicture& box) { return inside(box, x, y); });
            // The increment comes last so that it runs only for a differing pixel; its old value
            // of 0 marks the first, whose place is kept.
            if (!inAnyBox && expected.at(x, y) != actual.at(x, y) && outside++ == 0) {
                first = at(x, y) + " " + colourText(expected.at(x, y)) + " against " +
                        colourText(actual.at(x, y));
            }
        }
    }
    if (outside > 0) {
        findings.push_back(std::to_string(outside) +
                           " pixels outside the text boxes differ, the first at " + first);
    }
    // Where boxes overlap, a shared pixel is judged once for each box, against that box's own
    // colours.
    for (const BoxOnPicture& box : boxes) {
        compareBox(expected, actual, box, findings);
    }
    return findings;
}
