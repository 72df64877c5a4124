// Decoding bitmaps: the 8-bit palettised form the gauges carry, 24-bit, both
// row orders, and files that are cut short or lie about their sizes.
#include "host/render/dib_decoder.h"

#include "bitmap_fixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Bitmaps are built in memory by the fixture helpers, decoded, and compared with the exact picture
// or with part of the error text. Well-formed input covers both entry points, decodeDib() for a
// bare DIB and decodeBmpFile() for one behind a file header. The malformed cases each start from a
// fresh valid bitmap with one thing spoilt, so a rejection can be laid to that one change.
const Rgb kRed{255, 0, 0}, kGreen{0, 200, 0}, kBlue{0, 0, 255};

TEST(DibDecoder, FixtureBitmapsDecodeFromResourceAndFileForm)
{
    for (const FixtureBitmap& fixture : fixtureBitmaps()) {
        SCOPED_TRACE(fixtureFileName(fixture.id));
        RgbImage fromResource, fromFile;
        std::string error;
        ASSERT_TRUE(decodeDib(fixture.dib, fromResource, error)) << error;
        EXPECT_EQ(fromResource, fixture.picture);
        // The same DIB bytes are used again with 14 bytes in front, so a mismatch here but not
        // above points to the file header's handling.
        ASSERT_TRUE(decodeBmpFile(bmpFile(fixture.dib), fromFile, error)) << error;
        EXPECT_EQ(fromFile, fixture.picture);
    }
}

TEST(DibDecoder, BottomUpAndTopDownRowsGiveTheSamePicture)
{
    // 3 pixels wide: each stored row carries one byte of padding.
    const std::vector<uint8_t> indices{0, 1, 2, 2, 1, 0};
    // The two rows mirror each other, so reading them in the wrong order would give a different
    // picture.
    const RgbImage expected = imageOf(3, 2, {kRed, kGreen, kBlue, kBlue, kGreen, kRed});
    for (bool topDown : {false, true}) {
        RgbImage image;
        std::string error;
        ASSERT_TRUE(
            decodeDib(makeDib8(3, 2, {kRed, kGreen, kBlue}, indices, topDown), image, error))
            << error;
        EXPECT_EQ(image, expected) << (topDown ? "top-down" : "bottom-up");
    }
}

TEST(DibDecoder, FilePixelOffsetIsHonouredWhenAGapFollowsThePalette)
{
    ByteVector dib = makeDib8(1, 1, {kRed, kGreen}, {1});
    ByteVector file = bmpFile(dib);
    // The pixels of this file start at 14 + 40 + 8 = 62, after two palette entries of 4 bytes
    // each. Four filler bytes go in there and push the single pixel row to 66.
    file.insert(file.begin() + 14 + 40 + 8, {0xEE, 0xEE, 0xEE, 0xEE});
    // The header must follow the move. A decoder that ignored this offset would read 0xEE as a
    // colour index, far beyond a palette of 2.
    putU32(file, 10, 14 + 40 + 8 + 4);
    RgbImage image;
    std::string error;
    ASSERT_TRUE(decodeBmpFile(file, image, error)) << error;
    EXPECT_EQ(image, imageOf(1, 1, {kGreen}));
}

TEST(DibDecoder, LastRowWithoutItsPaddingIsAccepted)
{
    // Rows of 3 pixels are stored in 4 bytes, so the pixels take 8. Dropping the last byte leaves
    // 7: one full row and the 3 indices of the other.
    ByteVector dib = makeDib8(3, 2, {kRed, kGreen}, {0, 1, 0, 1, 0, 1});
    dib.pop_back();
    RgbImage image;
    std::string error;
    EXPECT_TRUE(decodeDib(dib, image, error)) << error;
}

// Two tables share this type. MalformedFileHeadersAreRejected hands spoil a whole .bmp file, so
// offsets there count from the file header and not from the DIB.
struct HostileCase {
    const char* name;
    std::function<void(ByteVector&)> spoil;  // applied to a good 2 x 2 8-bit DIB
    const char* errorPart;
};

TEST(DibDecoder, MalformedBitmapsAreRejectedWithAReason)
{
    // The good DIB has 56 bytes: 40 of header, 8 of palette and two pixel rows of 4. Cutting 5
    // leaves 3 pixel bytes where at least 4 + 2 are needed, and a height of 3 needs at least 4 + 4
    // + 2 = 10 where 8 exist. The smallest height, 0x80000000, has no positive counterpart in 32
    // bits, so it cannot be negated as a top-down height. Byte 40 + 8 is the first pixel, and 2 is
    // the first index past a palette of 2.
    const HostileCase cases[] = {
        {"empty", [](ByteVector& d) { d.clear(); }, "cut short"},
        {"header cut at 20 bytes", [](ByteVector& d) { d.resize(20); }, "cut short"},
        {"core header (12 bytes)", [](ByteVector& d) { putU32(d, 0, 12); }, "12 bytes"},
        {"header size past the end", [](ByteVector& d) { putU32(d, 0, 0x7FFFFFF0); }, "cut short"},
        {"width 0", [](ByteVector& d) { putU32(d, 4, 0); }, "out of range"},
        {"negative width", [](ByteVector& d) { putU32(d, 4, 0xFFFFFFFE); }, "out of range"},
        {"height 0", [](ByteVector& d) { putU32(d, 8, 0); }, "out of range"},
        {"smallest height", [](ByteVector& d) { putU32(d, 8, 0x80000000); }, "out of range"},
        {"huge width", [](ByteVector& d) { putU32(d, 4, 1u << 30); }, "out of range"},
        {"two planes", [](ByteVector& d) { putU16(d, 12, 2); }, "planes"},
        {"4 bits per pixel", [](ByteVector& d) { putU16(d, 14, 4); }, "4 bits"},
        {"32 bits per pixel", [](ByteVector& d) { putU16(d, 14, 32); }, "32 bits"},
        {"run-length compressed", [](ByteVector& d) { putU32(d, 16, 1); }, "compressed"},
        {"palette of 257", [](ByteVector& d) { putU32(d, 32, 257); }, "palette of 257"},
        {"palette past the end", [](ByteVector& d) { putU32(d, 32, 200); }, "palette cut short"},
        {"pixels cut short", [](ByteVector& d) { d.resize(d.size() - 5); }, "pixels cut short"},
        {"taller than its pixels", [](ByteVector& d) { putU32(d, 8, 3); }, "pixels cut short"},
        {"pixel beyond the palette", [](ByteVector& d) { d[40 + 8] = 2; },
         "colour 2 of a palette of 2"},
    };
    for (const HostileCase& c : cases) {
        // Built anew for each case, because spoil changes the bytes in place.
        ByteVector dib = makeDib8(2, 2, {kRed, kGreen}, {0, 1, 1, 0});
        c.spoil(dib);
        RgbImage image;
        std::string error;
        EXPECT_FALSE(decodeDib(dib, image, error)) << c.name;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.name << ": " << error;
    }
}

TEST(DibDecoder, MalformedFileHeadersAreRejected)
{
    // In the good file the palette starts at 54 and the pixels at 62, so an offset of 54 points
    // into the palette. An offset of 0xFFFFFFF0 would wrap round to a small number if 16 or more
    // were added in 32 bits.
    const HostileCase cases[] = {
        {"no BM", [](ByteVector& f) { f[0] = 'X'; }, "not a BMP"},
        {"only the file header", [](ByteVector& f) { f.resize(14); }, "cut short"},
        {"shorter than a file header", [](ByteVector& f) { f.resize(9); }, "not a BMP"},
        {"pixels inside the palette", [](ByteVector& f) { putU32(f, 10, 14 + 40); },
         "inside the headers"},
        {"pixels past the end", [](ByteVector& f) { putU32(f, 10, 0xFFFFFFF0); },
         "pixels cut short"},
    };
    for (const HostileCase& c : cases) {
        ByteVector file = bmpFile(makeDib8(2, 2, {kRed, kGreen}, {0, 1, 1, 0}));
        c.spoil(file);
        RgbImage image;
        std::string error;
        EXPECT_FALSE(decodeBmpFile(file, image, error)) << c.name;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.name << ": " << error;
    }
}

TEST(DibDecoder, EveryTruncationOfAFileFailsCleanly)
{
    // Four 24-bit pixels fill a row exactly: no padding that may be left off.
    ByteVector file = bmpFile(makeDib24(4, 3, std::vector<Rgb>(12, kBlue)));
    for (size_t length = 0; length + 1 < file.size(); ++length) {
        RgbImage image;
        std::string error;
        // The headers still promise the full bitmap, so each prefix claims more than it holds.
        ByteVector cut(file.begin(), file.begin() + static_cast<ptrdiff_t>(length));
        EXPECT_FALSE(decodeBmpFile(cut, image, error)) << "length " << length;
        EXPECT_FALSE(error.empty()) << "length " << length;
    }
}

}  // namespace
