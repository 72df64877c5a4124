/*
 * Decodes one narrow kind of PNG: 8-bit RGB, stored deflate blocks and unfiltered rows.
 * decodeHostPng checks the signature, then walks the chunks, testing each checksum before the
 * contents are used, and joins the image data into one stream. unstore turns that stream into raw
 * rows, and the last loop drops each row's filter byte and sets the pixels. The caller's picture
 * is assigned only after every check has passed, so a failure leaves it unchanged.
 */
#include "host/render/png_reader.h"

#include "host/render/png_format.h"
#include "host/system/file_access.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// What every refusal of a foreign PNG ends with.
constexpr char kOnlyOurs[] = "; the host reads only the PNG files it writes";

uint32_t bigEndian(const uint8_t* at)
{
    // The first three bytes are widened before they are shifted, so a first byte of 0x80 or more
    // does not reach the sign bit of an int.
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

// Puts a question mark for each byte that is not a letter, so a damaged type cannot bring control
// characters into an error message.
std::string chunkName(const uint8_t* type)
{
    std::string name;
    for (int n = 0; n < 4; ++n) {
        char c = static_cast<char>(type[n]);
        name += (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? c : '?';
    }
    return name;
}

struct Header {
    uint32_t width = 0;
    uint32_t height = 0;
};

// Reads 13 bytes without a length check; the caller has already required exactly that many.
bool readHeader(const uint8_t* data, Header& header, std::string& error)
{
    header.width = bigEndian(data);
    header.height = bigEndian(data + 4);
    uint8_t depth = data[8], colourType = data[9];
    // The host's pictures are never wider or taller than a point it takes.
    constexpr uint32_t kLargestSide = 32767;
    // The limit also keeps later sizes in range: the largest picture needs (32767 * 3 + 1) * 32767
    // = 3221061634 bytes of rows, which fits even an unsigned 32-bit number.
    if (header.width == 0 || header.height == 0 || header.width > kLargestSide ||
        header.height > kLargestSide) {
        error = "a PNG of " + std::to_string(header.width) + " x " + std::to_string(header.height) +
                " pixels: a side of 1 to 32767 is a picture";
        return false;
    }
    if (depth != png::kBitDepth || colourType != png::kColourTypeRgb) {
        // Indexed by the colour type. Types 1 and 5 are not defined by the format and show as a
        // question mark, as does a type above 6.
        const char* kinds[] = {"grey", "?", "RGB", "palette", "grey and alpha", "?", "RGBA"};
        std::string kind = colourType < std::size(kinds) ? kinds[colourType] : "?";
        error = "a PNG of " + std::to_string(depth) + "-bit " + kind + " pixels, not 8-bit RGB" +
                kOnlyOurs;
        return false;
    }
    if (data[10] != 0 || data[11] != 0) {
        error = "a PNG of an unknown compression or filter method" + std::string(kOnlyOurs);
        return false;
    }
    if (data[12] != 0) {
        error = "an interlaced PNG" + std::string(kOnlyOurs);
        return false;
    }
    return true;
}

// The rows out of a zlib stream of stored deflate blocks, as the encoder
// writes them; at most `most` bytes.
bool unstore(const std::vector<uint8_t>& stream, size_t most, std::vector<uint8_t>& raw,
             std::string& error)
{
    const uint8_t* at = stream.data();
    const uint8_t* end = at + stream.size();
    // The low four bits must name deflate, the two bytes read as one big-endian number must be a
    // multiple of 31, and no preset dictionary may be asked for. 0x78 0x01 passes: 0x7801 is
    // 30721, or 31 * 991.
    if (stream.size() < 2 || (at[0] & 0x0F) != 8 || (at[0] << 8 | at[1]) % 31 != 0 ||
        (at[1] & 0x20) != 0) {
        error = "damaged: its image data is no zlib stream";
        return false;
    }
    at += 2;
    // Each pass uses up at least the five bytes of a block header, so the loop ends even when a
    // stream consists of empty blocks.
    for (bool last = false; !last;) {
        if (end - at < 5) {
            error = "cut short inside its image data";
            return false;
        }
        last = (at[0] & 1) != 0;
        int type = (at[0] >> 1) & 3;
        if (type != 0) {
            error = "compressed (deflate blocks of type " + std::to_string(type) +
                    "), as other programs write PNG files" + kOnlyOurs + ", in stored blocks";
            return false;
        }
        // Block lengths are little-endian, unlike the other numbers in the file.
        size_t length = at[1] | at[2] << 8;
        size_t check = at[3] | at[4] << 8;
        at += 5;
        // The second number is the first with all its bits inverted: a length of 5 must come with
        // 0xFFFA.
        if ((length ^ 0xFFFF) != check) {
            error = "damaged: a block of its image data gives two different lengths";
            return false;
        }
        if (static_cast<size_t>(end - at) < length) {
            error = "cut short inside its image data";
            return false;
        }
        // Tested before the bytes are added, so raw never grows beyond what the header's width and
        // height call for.
        if (raw.size() + length > most) {
            error = "damaged: more image data than its width and height hold";
            return false;
        }
        raw.insert(raw.end(), at, at + length);
        at += length;
    }
    // The checksum covers the unpacked bytes, not the block headers, so it can only be tested once
    // every block has been taken out.
    if (end - at < 4 || bigEndian(at) != png::adler32(raw.data(), raw.size())) {
        error = "damaged: the checksum of its image data is wrong";
        return false;
    }
    return true;
}

}  // namespace

bool decodeHostPng(const uint8_t* data, size_t size, RgbImage& picture, std::string& error)
{
    const uint8_t* end = data + size;
    if (size == 0) {
        error = "an empty file, not a PNG";
        return false;
    }
    if (size < sizeof png::kSignature ||
        !std::equal(std::begin(png::kSignature), std::end(png::kSignature), data)) {
        error = "not a PNG file";
        return false;
    }
    const uint8_t* at = data + sizeof png::kSignature;
    Header header;
    std::vector<uint8_t> stream;
    bool first = true;
    for (;;) {
        if (static_cast<size_t>(end - at) < png::kChunkOverhead) {
            error = "cut short: it ends before its end chunk";
            return false;
        }
        uint32_t length = bigEndian(at);
        const uint8_t* type = at + 4;
        std::string name = chunkName(type);
        // The subtraction cannot go below zero, as the test above made sure of 12 bytes. With 20
        // bytes left, a chunk may hold at most 8 bytes of data.
        if (length > static_cast<size_t>(end - at) - png::kChunkOverhead) {
            error = "cut short inside its " + name + " chunk";
            return false;
        }
        const uint8_t* chunk = at + 8;
        // The checksum covers the four type bytes as well as the data, but not the length field.
        if (bigEndian(chunk + length) != png::crc32(type, length + 4)) {
            error = "damaged: the checksum of its " + name + " chunk is wrong";
            return false;
        }
        at = chunk + length + 4;
        if (first) {
            // The exact length matters as much as the name, since readHeader indexes up to the
            // last of the 13 bytes.
            if (name != "IHDR" || length != png::kHeaderDataSize) {
                error = "damaged: it does not begin with its header chunk";
                return false;
            }
            if (!readHeader(chunk, header, error)) {
                return false;
            }
            first = false;
        } else if (name == "IDAT") {
            // The image data may be split between chunks at any byte, even inside a block header,
            // so it is joined before unstore looks at it.
            stream.insert(stream.end(), chunk, chunk + length);
        } else if (name == "IEND") {
            // Bytes after the end chunk are not looked at.
            break;
        } else if ((type[0] & 0x20) == 0) {
            // A chunk a reader must understand (a palette, say) that the
            // encoder never writes; others, like the mark, carry no pixels.
            error = "a PNG with a " + name + " chunk" + kOnlyOurs;
            return false;
        }
    }
    size_t rowBytes = size_t{header.width} * 3;
    // Each row has one filter byte in front of its pixels: a 2 x 2 picture needs (6 + 1) * 2 = 14
    // bytes.
    size_t expected = (rowBytes + 1) * header.height;
    std::vector<uint8_t> raw;
    if (!unstore(stream, expected, raw, error)) {
        return false;
    }
    // unstore has refused anything larger, so after this test the size is exact and each row
    // pointer below stays within raw.
    if (raw.size() != expected) {
        error = "damaged: less image data than its width and height hold";
        return false;
    }
    RgbImage decoded(static_cast<int32_t>(header.width), static_cast<int32_t>(header.height));
    for (uint32_t y = 0; y < header.height; ++y) {
        const uint8_t* row = raw.data() + (rowBytes + 1) * y;
        if (row[0] != 0) {
            error = "a PNG with rows filtered (filter type " + std::to_string(row[0]) + ")" +
                    kOnlyOurs + ", unfiltered";
            return false;
        }
        for (uint32_t x = 0; x < header.width; ++x) {
            const uint8_t* pixel = row + 1 + 3 * x;
            decoded.set(static_cast<int32_t>(x), static_cast<int32_t>(y),
                        Rgb{pixel[0], pixel[1], pixel[2]});
        }
    }
    picture = std::move(decoded);
    return true;
}

bool readHostPng(const std::string& path, RgbImage& picture, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!readRegularFile(path, kLargestHostPng, bytes, error)) {
        return false;
    }
    if (!decodeHostPng(bytes.data(), bytes.size(), picture, error)) {
        // The decoder knows only bytes, so the path is put in front of its message here; an error
        // from reading the file is passed on as it came.
        error = path + ": " + error;
        return false;
    }
    return true;
}
