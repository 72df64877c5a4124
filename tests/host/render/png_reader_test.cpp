// The reader of the host's own PNG files: what the encoder writes comes back
// pixel for pixel, and every other file, another program's PNG among them,
// is refused saying what it is.
#include "host/render/png_reader.h"
#include "host/render/png_format.h"
#include "host/render/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Each channel follows its own formula, so swapped channels, shifted columns or mixed-up rows
// change the picture: the pixel at (2, 1) is (14, 13, 3). The casts keep the low eight bits, so
// wide pictures wrap: x = 259 gives 1813, stored as 21.
RgbImage pattern(int32_t width, int32_t height)
{
    RgbImage picture(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            picture.set(x, y,
                        Rgb{static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 13),
                            static_cast<uint8_t>(x ^ y)});
        }
    }
    return picture;
}

void putBigEndian(Bytes& out, uint32_t value)
{
    // The shift ends at -8, so it has to be signed. The value 13 comes out as 0, 0, 0, 13.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// A PNG built piece by piece, to make every kind of file the reader must
// refuse: the header's fields, extra chunks, the rows and their blocks.
struct PngParts {
    // The defaults make a file the reader accepts, so a case that changes one field knows what its
    // refusal is about. The size goes into the header and also decides how many rows, and how
    // long, build() makes.
    uint32_t width = 3;
    uint32_t height = 2;
    uint8_t depth = 8;
    uint8_t colourType = 2;
    uint8_t interlace = 0;
    Bytes before;           // chunks between the header and the image data
    uint8_t filter = 0;     // each row's filter byte
    // Applied once the rows are made. A negative count must not exceed their bytes, 20 for the
    // default picture: two rows of one filter byte and nine channel bytes.
    int extraBytes = 0;     // raw bytes added (or, negative, taken away)
    // Changes only the type bits of the block's header byte; what follows keeps the stored layout.
    // Type 0 gives 1, the bit that marks the last block, and type 1 gives 1 | 1 << 1 = 3.
    uint8_t blockType = 0;  // of the one deflate block
    bool badAdler = false;
};

void putChunk(Bytes& file, const char* type, const Bytes& data)
{
    putBigEndian(file, static_cast<uint32_t>(data.size()));
    // An index and not a pointer, since the inserts may move the vector's storage. The checksum
    // covers type and data but not the length, hence this start and the + 4 below.
    size_t typeAt = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    putBigEndian(file, png::crc32(file.data() + typeAt, data.size() + 4));
}

Bytes build(const PngParts& parts)
{
    Bytes raw;
    for (uint32_t y = 0; y < parts.height; ++y) {
        raw.push_back(parts.filter);
        for (uint32_t x = 0; x < parts.width * 3; ++x) {
            raw.push_back(static_cast<uint8_t>(x + y));
        }
    }
    if (parts.extraBytes >= 0) {
        raw.insert(raw.end(), static_cast<size_t>(parts.extraBytes), 0);
    } else {
        raw.resize(raw.size() - static_cast<size_t>(-parts.extraBytes));
    }
    // One block: its header byte, then the length and its complement.
    Bytes stream{0x78, 0x01, static_cast<uint8_t>(1 | parts.blockType << 1)};
    // The length field has 16 bits, so the stream is well formed only up to 65535 raw bytes. The
    // 40000 x 2 case makes 240002, which wraps to 43394; the refusal it expects is about the size
    // in the header.
    auto length = static_cast<uint16_t>(raw.size());
    // Deflate puts these low byte first, unlike PNG's own numbers: a length of 20 gives 14 00 EB
    // FF in hexadecimal.
    for (uint16_t half : {length, static_cast<uint16_t>(~length)}) {
        stream.push_back(static_cast<uint8_t>(half));
        stream.push_back(static_cast<uint8_t>(half >> 8));
    }
    stream.insert(stream.end(), raw.begin(), raw.end());
    // Taken over the raw rows after extraBytes was applied, so a short or long picture still
    // carries a matching checksum. badAdler flips the lowest bit before putChunk() computes the
    // chunk's checksum, which therefore stays right.
    putBigEndian(stream, png::adler32(raw.data(), raw.size()) ^ (parts.badAdler ? 1 : 0));

    Bytes header;
    putBigEndian(header, parts.width);
    putBigEndian(header, parts.height);
    header.insert(header.end(), {parts.depth, parts.colourType, 0, 0, parts.interlace});
    Bytes file(std::begin(png::kSignature), std::end(png::kSignature));
    putChunk(file, "IHDR", header);
    file.insert(file.end(), parts.before.begin(), parts.before.end());
    putChunk(file, "IDAT", stream);
    putChunk(file, "IEND", {});
    return file;
}

Bytes chunk(const char* type, const Bytes& data)
{
    Bytes bytes;
    putChunk(bytes, type, data);
    return bytes;
}

// A PNG as an image editor would save it: libpng, compressed.
Bytes libpngFile(const RgbImage& picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width());
    image.height = static_cast<png_uint_32>(picture.height());
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // Without a buffer this call only reports the size needed. The second call writes and sets
    // size to the bytes used, hence the resize.
    png_image_write_to_memory(&image, nullptr, &size, 0, picture.data(), 0, nullptr);
    Bytes bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.data(), 0, nullptr)) {
        return {};
    }
    bytes.resize(size);
    return bytes;
}

TEST(PngReader, WhatTheEncoderWritesComesBackPixelForPixel)
{
    // The last is larger than one stored block holds.
    for (RgbImage picture : {pattern(3, 2), pattern(1, 1), pattern(260, 90)}) {
        Bytes file = encodePng(picture);
        RgbImage read;
        std::string error;
        ASSERT_TRUE(decodeHostPng(file.data(), file.size(), read, error)) << error;
        EXPECT_EQ(read, picture) << picture.width() << " x " << picture.height();
    }
    // The hand-built file must be accepted with its defaults; otherwise the refusals in the next
    // test could come from build() and not from the changed field.
    PngParts plain;
    Bytes file = build(plain);
    RgbImage read;
    std::string error;
    ASSERT_TRUE(decodeHostPng(file.data(), file.size(), read, error)) << error;
    // A channel byte is its column in the row plus the row number: the third pixel of row 1 starts
    // at column 6, giving 6 + 1, 7 + 1 and 8 + 1.
    EXPECT_EQ(read.at(2, 1), (Rgb{7, 8, 9}));
}

TEST(PngReader, EveryOtherFileIsRefusedSayingWhatItIs)
{
    const std::string onlyOurs = "; the host reads only the PNG files it writes";
    Bytes ours = encodePng(pattern(3, 2));
    auto with = [](std::function<void(PngParts&)> change) {
        PngParts parts;
        change(parts);
        return build(parts);
    };
    // The copy keeps the chunk checksum written for the unchanged bytes, so that check must fail.
    // The badAdler case leaves it right and so reaches the checksum inside the image data.
    Bytes flipped = ours;
    flipped[flipped.size() - 20] ^= 0x40;  // a pixel byte, inside the image data chunk
    const struct {
        const char* what;
        Bytes bytes;
        std::string reason;
    } cases[] = {
        // clang-format off
        {"nothing", {}, "an empty file, not a PNG"},
        {"a text", {'l', 'o', 'a', 'd', ' ', 'm', 'c', 'p', '\n'}, "not a PNG file"},
        {"cut in its header", Bytes(ours.begin(), ours.begin() + 20), "cut short inside its IHDR chunk"},
        {"cut before its end", Bytes(ours.begin(), ours.end() - 12), "cut short: it ends before its end chunk"},
        {"a byte changed", flipped, "damaged: the checksum of its IDAT chunk is wrong"},
        {"image data changed", with([](PngParts& p) { p.badAdler = true; }), "damaged: the checksum of its image data is wrong"},
        {"another program's", libpngFile(pattern(40, 30)), "compressed (deflate blocks of type"},
        {"a fixed-code block", with([](PngParts& p) { p.blockType = 1; }), "compressed (deflate blocks of type 1), as other programs write PNG files" + onlyOurs + ", in stored blocks"},
        {"a palette", with([](PngParts& p) { p.colourType = 3; }), "a PNG of 8-bit palette pixels, not 8-bit RGB" + onlyOurs},
        {"16 bits", with([](PngParts& p) { p.depth = 16; }), "a PNG of 16-bit RGB pixels, not 8-bit RGB" + onlyOurs},
        {"alpha", with([](PngParts& p) { p.colourType = 6; }), "a PNG of 8-bit RGBA pixels"},
        {"interlaced", with([](PngParts& p) { p.interlace = 1; }), "an interlaced PNG" + onlyOurs},
        {"filtered rows", with([](PngParts& p) { p.filter = 1; }), "a PNG with rows filtered (filter type 1)"},
        {"a palette chunk", with([](PngParts& p) { p.before = chunk("PLTE", {0, 0, 0}); }), "a PNG with a PLTE chunk" + onlyOurs},
        {"no pixels", with([](PngParts& p) { p.width = 0; }), "a PNG of 0 x 2 pixels"},
        {"too wide", with([](PngParts& p) { p.width = 40000; }), "a PNG of 40000 x 2 pixels"},
        {"short data", with([](PngParts& p) { p.extraBytes = -1; }), "damaged: less image data than its width and height hold"},
        {"long data", with([](PngParts& p) { p.extraBytes = 1; }), "damaged: more image data than its width and height hold"},
        // clang-format on
    };
    for (const auto& c : cases) {
        // libpngFile() returns no bytes when libpng fails; this stops such a case from passing as
        // a refused empty file.
        ASSERT_FALSE(c.bytes.empty() && c.reason != "an empty file, not a PNG") << c.what;
        RgbImage read;
        std::string error;
        EXPECT_FALSE(decodeHostPng(c.bytes.data(), c.bytes.size(), read, error)) << c.what;
        // Matches only the start of the message, so a case may leave out what it cannot know, such
        // as the block type libpng chose.
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << c.what << ": " << error;
    }
    // Chunks that carry no pixels, like the encoder's own mark, are passed over.
    PngParts noted;
    // A lower-case first letter marks a PNG chunk that decoders may skip. tIME has one; PLTE,
    // refused above, has not.
    noted.before = chunk("tIME", {7, 234, 12, 16, 12, 0, 0});
    Bytes file = build(noted);
    RgbImage read;
    std::string error;
    EXPECT_TRUE(decodeHostPng(file.data(), file.size(), read, error)) << error;
}

}  // namespace
