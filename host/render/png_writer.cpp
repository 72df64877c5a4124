/*
 * Builds a PNG in memory from an RgbImage, puts it in a file, and later tells such files from
 * others. The pixel rows, each behind its filter byte, go into a zlib stream, and chunks are
 * framed one after another behind the signature. The mark's chunk comes straight after the header
 * chunk, whose size is fixed, and isHostPng compares bytes at that computed place instead of
 * walking the chunks. So the chunk order in encodePng and the offset in isHostPng must change
 * together.
 */
#include "host/render/png_writer.h"

#include "host/render/png_format.h"
#include "host/render/png_reader.h"
#include "host/system/file_access.h"

#include <algorithm>
#include <iterator>

namespace {

using png::kSignature;

void putBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void putChunk(std::vector<uint8_t>& file, const char type[4], const std::vector<uint8_t>& data)
{
    // The length counts the data alone, while the CRC below covers the type as well, hence its +
    // 4. The type's place is kept as an index because the inserts may move the vector's storage.
    putBigEndian(file, static_cast<uint32_t>(data.size()));
    size_t typeAt = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    putBigEndian(file, png::crc32(file.data() + typeAt, data.size() + 4));
}

// The zlib stream of the raw rows: header, stored blocks, Adler-32.
std::vector<uint8_t> storedZlib(const std::vector<uint8_t>& raw)
{
    // Deflate with a 32 KB window and no preset dictionary; the two bytes read as one number,
    // 30721, must divide by 31.
    std::vector<uint8_t> out{0x78, 0x01};
    size_t at = 0;
    // The body runs at least once, so even empty input would get the final block a deflate stream
    // must end with.
    do {
        size_t length = std::min(png::kStoredBlockMax, raw.size() - at);
        bool last = at + length == raw.size();
        // A stored block's three header bits are padded to a whole byte, so the final flag can be
        // written as a byte of its own.
        out.push_back(last ? 1 : 0);
        // Length and its complement, both 16 bits and low byte first: a length of 3 gives 03 00 FC
        // FF.
        out.push_back(static_cast<uint8_t>(length));
        out.push_back(static_cast<uint8_t>(length >> 8));
        out.push_back(static_cast<uint8_t>(~length));
        out.push_back(static_cast<uint8_t>(~length >> 8));
        out.insert(out.end(), raw.begin() + static_cast<ptrdiff_t>(at),
                   raw.begin() + static_cast<ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    putBigEndian(out, png::adler32(raw.data(), raw.size()));
    return out;
}

}  // namespace

std::vector<uint8_t> encodePng(const RgbImage& picture)
{
    if (picture.width() <= 0 || picture.height() <= 0) {
        return {};
    }
    size_t rowBytes = static_cast<size_t>(picture.width()) * 3;
    std::vector<uint8_t> raw;
    // One filter byte a row: a picture 2 wide and 2 high takes (6 + 1) * 2 = 14 bytes.
    raw.reserve((rowBytes + 1) * static_cast<size_t>(picture.height()));
    for (int32_t y = 0; y < picture.height(); ++y) {
        raw.push_back(0);  // filter type None
        const uint8_t* row = picture.data() + rowBytes * static_cast<size_t>(y);
        raw.insert(raw.end(), row, row + rowBytes);
    }

    std::vector<uint8_t> header;
    putBigEndian(header, static_cast<uint32_t>(picture.width()));
    putBigEndian(header, static_cast<uint32_t>(picture.height()));
    header.insert(header.end(), {png::kBitDepth, png::kColourTypeRgb, 0, 0, 0});

    std::vector<uint8_t> file(std::begin(kSignature), std::end(kSignature));
    putChunk(file, "IHDR", header);
    putChunk(file, "tEXt", png::markData());
    putChunk(file, "IDAT", storedZlib(raw));
    putChunk(file, "IEND", {});
    return file;
}

bool writePng(const RgbImage& picture, const std::string& pngPath, std::string& error)
{
    std::vector<uint8_t> file = encodePng(picture);
    if (file.empty()) {
        error = "cannot write " + pngPath + ": the picture is empty";
        return false;
    }
    return replaceFile(pngPath, file, error);
}

bool isHostPng(const std::string& path)
{
    // The signature, the header chunk, then the mark's chunk without its CRC.
    std::vector<uint8_t> mark = png::markData();
    std::vector<uint8_t> markChunk;
    putBigEndian(markChunk, static_cast<uint32_t>(mark.size()));
    markChunk.insert(markChunk.end(), {'t', 'E', 'X', 't'});
    markChunk.insert(markChunk.end(), mark.begin(), mark.end());

    constexpr size_t kHeaderChunkSize = png::kChunkOverhead + png::kHeaderDataSize;
    std::vector<uint8_t> file;
    std::string unread;
    // The size is checked before the comparisons below, which read a fixed number of bytes from
    // the file's start without looking for its end.
    if (!readRegularFile(path, kLargestHostPng, file, unread) ||
        file.size() < sizeof kSignature + kHeaderChunkSize + markChunk.size()) {
        return false;
    }
    return std::equal(std::begin(kSignature), std::end(kSignature), file.begin()) &&
           std::equal(markChunk.begin(), markChunk.end(),
                      file.begin() + sizeof kSignature + kHeaderChunkSize);
}
