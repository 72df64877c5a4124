/*
 * Draws text boxes into an RgbImage with FreeType, keeping fitted sizes, cell metrics and glyph
 * bitmaps in maps. Drawing fills the box, finds the pixel size, measures the line, places it and
 * blends the glyphs in. The glyph and metrics lookups work at the current pixelSize_, so
 * pixelSizeFor must have set the face before they are used. The maps are keyed by size but not by
 * face, which is why opening a font empties them.
 */
#include "host/render/text_painter.h"

#include FT_GASP_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>

namespace {

// FreeType's 26.6 fixed point counts 64ths of a pixel; adding 32, half a pixel, rounds to the
// nearest, so 96 (1.5 pixels) gives 2.
int32_t pixels(FT_Pos value26_6)
{
    return static_cast<int32_t>((value26_6 + 32) >> 6);
}

// Coverage 0 keeps the colour below and 255 replaces it exactly; the 127 rounds the division to
// the nearest.
Rgb blend(Rgb under, Rgb over, uint8_t coverage)
{
    auto mix = [coverage](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>((a * (255 - coverage) + b * coverage + 127) / 255);
    };
    return Rgb{mix(under.red, over.red), mix(under.green, over.green), mix(under.blue, over.blue)};
}

// The part of a box that lies on the canvas.
struct Clip {
    int32_t left;
    int32_t top;
    int32_t right;   // exclusive
    int32_t bottom;  // exclusive
    bool contains(int32_t x, int32_t y) const
    {
        return x >= left && x < right && y >= top && y < bottom;
    }
};

}  // namespace

TextPainter::~TextPainter()
{
    // The face goes first, because closing the library also destroys the faces still open in it.
    if (face_ != nullptr) {
        FT_Done_Face(face_);
    }
    if (library_ != nullptr) {
        FT_Done_FreeType(library_);
    }
}

// May be called again to change fonts; the library is started once and kept. After a failure face_
// is null, and draw then only fills boxes.
bool TextPainter::open(const char* fontPath, std::string& error)
{
    if (library_ == nullptr && FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        error = "cannot start FreeType";
        return false;
    }
    if (face_ != nullptr) {
        FT_Done_Face(face_);
        face_ = nullptr;
    }
    fittedSizes_.clear();
    metricsAt_.clear();
    glyphs_.clear();
    if (FT_New_Face(library_, fontPath, 0, &face_) != 0) {
        face_ = nullptr;
        error = std::string("cannot open the text font ") + fontPath +
                " (Debian package fonts-liberation)";
        return false;
    }
    return true;
}

// Returns the cached glyph, rendering it on first use. The reference stays good while others are
// added, since a std::map does not move its entries. A character that fails to load stays cached
// with loaded false and advance 0, so it is not tried again. The key goes through unsigned char so
// that characters from 0x80 up do not become negative codes.
const TextPainter::Glyph& TextPainter::glyph(char character)
{
    auto key = std::make_pair(pixelSize_, static_cast<unsigned char>(character));
    auto found = glyphs_.find(key);
    if (found != glyphs_.end()) {
        return found->second;
    }
    Glyph& made = glyphs_[key];
    if (FT_Load_Char(face_, key.second, loadFlags() | FT_LOAD_RENDER) != 0) {
        return made;
    }
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    made.loaded = true;
    made.advance = pixels(slot->advance.x);
    made.left = slot->bitmap_left;
    made.top = slot->bitmap_top;
    made.width = static_cast<int32_t>(bitmap.width);
    made.rows = static_cast<int32_t>(bitmap.rows);
    made.coverage.resize(static_cast<size_t>(bitmap.width) * bitmap.rows);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        // Rows are pitch bytes apart, which can be more than the width needs.
        const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            // On-off bitmaps pack eight pixels a byte, leftmost in the highest bit: column 10 is
            // byte 1, shifted right by 5. Both kinds are stored as 0 to 255, so draw needs only
            // one way to blend.
            bool monoInk = ((line[column / 8] >> (7 - column % 8)) & 1) != 0;
            made.coverage[static_cast<size_t>(row) * bitmap.width + column] =
                bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (monoInk ? 255 : 0) : line[column];
        }
    }
    return made;
}

int TextPainter::advance(char character)
{
    return glyph(character).advance;
}

// The cell as Windows measures a TrueType face: the OS/2 table's Windows
// ascent and descent scaled to the em and rounded, not FreeType's rounded-out
// extent, so that both renderers give a box the same size of text.
FontMetrics TextPainter::metrics()
{
    auto known = metricsAt_.find(pixelSize_);
    if (known != metricsAt_.end()) {
        return known->second;
    }
    // Used when the face has no OS/2 table. FreeType's descender is negative below the baseline,
    // while FontMetrics wants a positive count of rows.
    int32_t ascent = pixels(face_->size->metrics.ascender);
    int32_t descent = -pixels(face_->size->metrics.descender);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    if (os2 != nullptr && face_->units_per_EM != 0) {
        int64_t em = face_->units_per_EM;
        // Half an em is added to round: 1500 units at size 20 in an em of 2048 give (30000 + 1024)
        // / 2048 = 15.
        ascent = static_cast<int32_t>((int64_t{os2->usWinAscent} * pixelSize_ + em / 2) / em);
        descent = static_cast<int32_t>((int64_t{os2->usWinDescent} * pixelSize_ + em / 2) / em);
    }
    return metricsAt_[pixelSize_] = FontMetrics{ascent, descent, advance('0')};
}

// Like Windows, the face's own table of sizes (gasp) says whether a size is
// drawn with grey edges or in plain on-off pixels.
FT_Int32 TextPainter::loadFlags() const
{
    // A face without the table is drawn grey.
    FT_Int gasp = FT_Get_Gasp(face_, static_cast<FT_UInt>(pixelSize_));
    bool grey = gasp == FT_GASP_NO_TABLE || (gasp & FT_GASP_DO_GRAY) != 0;
    return grey ? FT_LOAD_DEFAULT : FT_LOAD_TARGET_MONO;
}

void TextPainter::setPixelSize(int size)
{
    // A newly opened face has no size yet, even when pixelSize_ already equals the one wanted; the
    // x_ppem test catches that.
    if (size != pixelSize_ || face_->size->metrics.x_ppem == 0) {
        pixelSize_ = size;
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size));
    }
}

int TextPainter::pixelSizeFor(int32_t width, int32_t height, size_t capacity)
{
    auto key = std::make_tuple(width, height, capacity);
    auto known = fittedSizes_.find(key);
    // The search sets the face to each size it tries, and a remembered answer does not touch the
    // face at all, so the size is set again below in both cases.
    int size = known != fittedSizes_.end() ? known->second
                                           : fittedSizes_[key] = fittedPixelSize(
                                                 width, height, capacity, [this](int pixels) {
                                                     setPixelSize(pixels);
                                                     return metrics();
                                                 });
    setPixelSize(size);
    return size;
}

// The clip is the box cut to the canvas, its far edges added in 64 bits so that large coordinates
// cannot wrap. A box wholly off the canvas leaves the fill loops nothing to do.
void TextPainter::draw(RgbImage& canvas, const TextBox& box)
{
    // Like the host's text drawing, nothing lands outside the box.
    Clip clip{
        std::max(box.x, 0), std::max(box.y, 0),
        static_cast<int32_t>(std::min<int64_t>(int64_t{box.x} + box.width, canvas.width())),
        static_cast<int32_t>(std::min<int64_t>(int64_t{box.y} + box.height, canvas.height()))};
    for (int32_t y = clip.top; y < clip.bottom; ++y) {
        for (int32_t x = clip.left; x < clip.right; ++x) {
            canvas.set(x, y, box.backColour);
        }
    }
    if (box.text.empty() || face_ == nullptr) {
        return;
    }

    // Text longer than the capacity is fitted by its own length: six characters in a box made for
    // four get the size for six.
    pixelSizeFor(box.width, box.height, std::max(box.capacity, box.text.size()));
    FontMetrics fontMetrics = metrics();
    int32_t textWidth = 0;
    for (char character : box.text) {
        textWidth += advance(character);
    }
    TextPlacement placement = placeText(box, textWidth, fontMetrics);
    int32_t baseline = placement.baseline;

    int32_t pen = placement.left;
    for (size_t i = 0; i < box.text.size(); ++i) {
        const Glyph& drawn = glyph(box.text[i]);
        // Such a glyph added 0 to textWidth, so skipping it without moving the pen keeps the line
        // where it was placed.
        if (!drawn.loaded) {
            continue;
        }
        Rgb colour =
            i < box.highlighted.size() && box.highlighted[i] ? box.highlightColour : box.textColour;
        int32_t glyphLeft = pen + drawn.left;
        // drawn.top counts up from the baseline while canvas rows count down: baseline 24 and top
        // 10 put the first row at 14.
        int32_t glyphTop = baseline - drawn.top;
        for (int32_t row = 0; row < drawn.rows; ++row) {
            for (int32_t column = 0; column < drawn.width; ++column) {
                int32_t x = glyphLeft + column;
                int32_t y = glyphTop + row;
                uint8_t coverage = drawn.coverage[static_cast<size_t>(row * drawn.width + column)];
                // The clip lies within the canvas, so this test also keeps at and set inside the
                // picture, as they require.
                if (coverage != 0 && clip.contains(x, y)) {
                    canvas.set(x, y, blend(canvas.at(x, y), colour, coverage));
                }
            }
        }
        pen += drawn.advance;
    }
}
