/*
 * Turns the bytes of an uncompressed 8- or 24-bit Windows bitmap into an RgbImage. Both entry
 * points run readLayout, which checks the header and palette against the bytes at hand, and then
 * decodePixels, which relies on that layout and checks the pixels. They differ in where the pixels
 * start: decodeDib takes them right after the palette, decodeBmpFile where the file header says.
 * The caller's image is assigned only when everything has been decoded.
 */
#include "host/render/dib_decoder.h"

#include <cstdlib>

namespace {

constexpr uint32_t kInfoHeaderSize = 40;  // later header versions extend it
constexpr uint32_t kUncompressed = 0;
constexpr uint64_t kBitmapFileHeaderSize = 14;

struct DibLayout {
    int32_t width;
    int32_t height;  // rows, always positive
    bool topDown;    // a negative height in the header stores the top row first
    uint16_t bitsPerPixel;
    uint32_t paletteCount;
    // This and paletteEnd count from the start of the DIB, not of the file.
    uint64_t paletteOffset;
    uint64_t paletteEnd;  // where the pixels start when nothing says otherwise
};

bool readLayout(Bytes dib, DibLayout& layout, std::string& error)
{
    uint32_t headerSize;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitsPerPixel;
    uint32_t compression;
    uint32_t coloursUsed;
    if (!readU32(dib, 0, headerSize)) {
        error = "bitmap header cut short";
        return false;
    }
    if (headerSize < kInfoHeaderSize) {
        error = "bitmap header of " + std::to_string(headerSize) +
                " bytes: only 40-byte (and longer) headers are read";
        return false;
    }
    // The whole of headerSize is asked for, not just the 40 bytes read here, because the palette
    // follows the full header: after a 124-byte one it starts at 124.
    if (!holds(dib, 0, headerSize) || !readI32(dib, 4, width) || !readI32(dib, 8, height) ||
        !readU16(dib, 12, planes) || !readU16(dib, 14, bitsPerPixel) ||
        !readU32(dib, 16, compression) || !readU32(dib, 32, coloursUsed)) {
        error = "bitmap header cut short";
        return false;
    }
    // Widened first because the lowest 32-bit height has no positive 32-bit counterpart. As 64
    // bits it becomes 2147483648 rows, which the limit below refuses.
    int64_t rows = std::llabs(static_cast<int64_t>(height));
    if (width <= 0 || width > kMaxBitmapSide || rows == 0 || rows > kMaxBitmapSide) {
        error = "bitmap size " + std::to_string(width) + " x " + std::to_string(height) +
                " out of range";
        return false;
    }
    if (planes != 1) {
        error = "bitmap with " + std::to_string(planes) + " planes";
        return false;
    }
    if (bitsPerPixel != 8 && bitsPerPixel != 24) {
        error =
            "bitmap of " + std::to_string(bitsPerPixel) + " bits per pixel: only 8 and 24 are read";
        return false;
    }
    if (compression != kUncompressed) {
        error = "compressed bitmap (method " + std::to_string(compression) + ")";
        return false;
    }
    // An 8-bit bitmap that gives no count has the full 256 colours; a
    // 24-bit one may still carry a palette, which its pixels do not use.
    uint32_t paletteCount = coloursUsed == 0 && bitsPerPixel == 8 ? 256 : coloursUsed;
    if (paletteCount > 256) {
        error = "bitmap palette of " + std::to_string(coloursUsed) + " colours";
        return false;
    }
    layout.width = width;
    layout.height = static_cast<int32_t>(rows);
    layout.topDown = height < 0;
    layout.bitsPerPixel = bitsPerPixel;
    layout.paletteCount = paletteCount;
    layout.paletteOffset = headerSize;
    // A palette entry takes 4 bytes, so a 40-byte header with 256 colours ends at 40 + 1024 =
    // 1064.
    layout.paletteEnd = headerSize + uint64_t{paletteCount} * 4;
    if (!holds(dib, layout.paletteOffset, layout.paletteEnd - layout.paletteOffset)) {
        error = "bitmap palette cut short";
        return false;
    }
    return true;
}

bool decodePixels(Bytes dib, const DibLayout& layout, uint64_t pixelOffset, RgbImage& image,
                  std::string& error)
{
    // Rows are padded to whole 32-bit words; the last row's padding may be missing.
    uint64_t rowBytes = uint64_t(layout.width) * layout.bitsPerPixel / 8;
    // Rounds up to a multiple of 4: 10 pixels of 24 bits are 30 bytes, and 33 / 4 * 4 gives 32.
    uint64_t stride = (rowBytes + 3) / 4 * 4;
    // Three such rows need 2 * 32 + 30 = 94 bytes. This one check covers every pixel read in the
    // loops below.
    if (!holds(dib, pixelOffset, stride * uint64_t(layout.height - 1) + rowBytes)) {
        error = "bitmap pixels cut short";
        return false;
    }
    RgbImage decoded(layout.width, layout.height);
    for (int32_t row = 0; row < layout.height; ++row) {
        // Rows are stored bottom first unless topDown is set: of 4 rows, stored row 0 goes to y =
        // 3.
        int32_t y = layout.topDown ? row : layout.height - 1 - row;
        const uint8_t* source = dib.data() + pixelOffset + stride * uint64_t(row);
        for (int32_t x = 0; x < layout.width; ++x) {
            if (layout.bitsPerPixel == 24) {
                const uint8_t* bgr = source + 3 * x;
                decoded.set(x, y, Rgb{bgr[2], bgr[1], bgr[0]});
                continue;
            }
            uint32_t index = source[x];
            // A palette may have fewer than 256 colours while a pixel byte can hold up to 255.
            // Without this check, index 200 in a palette of 16 would take its colour from bytes
            // beyond the palette.
            if (index >= layout.paletteCount) {
                error = "bitmap pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                        ") uses colour " + std::to_string(index) + " of a palette of " +
                        std::to_string(layout.paletteCount);
                return false;
            }
            // Entries hold blue, green, red and an unused byte, hence the reversed order below.
            // Index 3 after a 40-byte header is read at 40 + 12 = 52.
            const uint8_t* bgrx = dib.data() + layout.paletteOffset + 4 * index;
            decoded.set(x, y, Rgb{bgrx[2], bgrx[1], bgrx[0]});
        }
    }
    image = std::move(decoded);
    return true;
}

}  // namespace

bool decodeDib(Bytes dib, RgbImage& image, std::string& error)
{
    DibLayout layout;
    return readLayout(dib, layout, error) &&
           decodePixels(dib, layout, layout.paletteEnd, image, error);
}

bool decodeBmpFile(Bytes file, RgbImage& image, std::string& error)
{
    uint32_t pixelOffset;
    // The size comes first so that the two letters are read only when they are there; the subspan
    // below needs the same 14 bytes.
    if (file.size() < kBitmapFileHeaderSize || file[0] != 'B' || file[1] != 'M' ||
        !readU32(file, 10, pixelOffset)) {
        error = "not a BMP file";
        return false;
    }
    Bytes dib = file.subspan(kBitmapFileHeaderSize);
    DibLayout layout;
    if (!readLayout(dib, layout, error)) {
        return false;
    }
    // The file header says where the pixels start; they cannot start inside
    // the header or the palette.
    if (pixelOffset < kBitmapFileHeaderSize + layout.paletteEnd) {
        error = "BMP pixel offset " + std::to_string(pixelOffset) + " inside the headers";
        return false;
    }
    // decodePixels counts from the DIB, so the file header's 14 bytes come off: 1078 becomes 1064.
    // The check above keeps this subtraction from wrapping below zero, and a gap between palette
    // and pixels is allowed.
    return decodePixels(dib, layout, pixelOffset - kBitmapFileHeaderSize, image, error);
}
