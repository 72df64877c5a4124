#include "host/render/png_writer.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

namespace {

constexpr size_t kStoredBlockMax = 65535;

constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Every file this encoder writes says so right after its header, so that the
// host knows a picture of its own from a file it must not overwrite.
constexpr char kMarkKeyword[] = "Software";
constexpr char kMarkText[] = "zeltra-host";
// A PNG's header chunk: length, type, 13 bytes of data, CRC.
constexpr size_t kHeaderChunkSize = 25;

// The text chunk's data: the keyword, a NUL, the text.
std::vector<uint8_t> markData()
{
    std::string mark = std::string(kMarkKeyword) + '\0' + kMarkText;
    return std::vector<uint8_t>(mark.begin(), mark.end());
}

// CRC-32 as PNG takes it, eight bytes a step ("slicing by eight": table k
// holds the CRC of a byte followed by k zero bytes), which makes a picture's
// chunk about eight times quicker than a byte a step; the sum is the same.
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0)
{
    using Tables = std::array<std::array<uint32_t, 256>, 8>;
    static const Tables tables = [] {
        Tables made{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int bit = 0; bit < 8; ++bit) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            made[0][n] = c;
        }
        for (uint32_t n = 0; n < 256; ++n) {
            for (size_t k = 1; k < 8; ++k) {
                made[k][n] = made[0][made[k - 1][n] & 0xFF] ^ (made[k - 1][n] >> 8);
            }
        }
        return made;
    }();
    crc = ~crc;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint32_t low = crc ^ (uint32_t{data[i]} | uint32_t{data[i + 1]} << 8 |
                              uint32_t{data[i + 2]} << 16 | uint32_t{data[i + 3]} << 24);
        crc = tables[7][low & 0xFF] ^ tables[6][(low >> 8) & 0xFF] ^ tables[5][(low >> 16) & 0xFF] ^
              tables[4][low >> 24] ^ tables[3][data[i + 4]] ^ tables[2][data[i + 5]] ^
              tables[1][data[i + 6]] ^ tables[0][data[i + 7]];
    }
    for (; i < size; ++i) {
        crc = tables[0][(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

uint32_t adler32(const std::vector<uint8_t>& data)
{
    // The sums taken modulo once a run: 5552 bytes is the longest run
    // after which b still fits in 32 bits.
    constexpr size_t kRun = 5552;
    uint32_t a = 1;
    uint32_t b = 0;
    for (size_t at = 0; at < data.size(); at += kRun) {
        size_t end = std::min(data.size(), at + kRun);
        for (size_t n = at; n < end; ++n) {
            a += data[n];
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return (b << 16) | a;
}

void putBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void putChunk(std::vector<uint8_t>& file, const char type[4], const std::vector<uint8_t>& data)
{
    putBigEndian(file, static_cast<uint32_t>(data.size()));
    size_t typeAt = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    putBigEndian(file, crc32(file.data() + typeAt, data.size() + 4));
}

// The zlib stream of the raw rows: header, stored blocks, Adler-32.
std::vector<uint8_t> storedZlib(const std::vector<uint8_t>& raw)
{
    std::vector<uint8_t> out{0x78, 0x01};
    size_t at = 0;
    do {
        size_t length = std::min(kStoredBlockMax, raw.size() - at);
        bool last = at + length == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<uint8_t>(length));
        out.push_back(static_cast<uint8_t>(length >> 8));
        out.push_back(static_cast<uint8_t>(~length));
        out.push_back(static_cast<uint8_t>(~length >> 8));
        out.insert(out.end(), raw.begin() + static_cast<ptrdiff_t>(at),
                   raw.begin() + static_cast<ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    putBigEndian(out, adler32(raw));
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
    raw.reserve((rowBytes + 1) * static_cast<size_t>(picture.height()));
    for (int32_t y = 0; y < picture.height(); ++y) {
        raw.push_back(0);  // filter type None
        const uint8_t* row = picture.data() + rowBytes * static_cast<size_t>(y);
        raw.insert(raw.end(), row, row + rowBytes);
    }

    std::vector<uint8_t> header;
    putBigEndian(header, static_cast<uint32_t>(picture.width()));
    putBigEndian(header, static_cast<uint32_t>(picture.height()));
    header.insert(header.end(),
                  {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace

    std::vector<uint8_t> file(std::begin(kSignature), std::end(kSignature));
    putChunk(file, "IHDR", header);
    putChunk(file, "tEXt", markData());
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
    std::ofstream out(pngPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    out.close();
    if (!out) {
        error = "cannot write " + pngPath;
        return false;
    }
    return true;
}

bool isHostPng(const std::string& path)
{
    // The signature, the header chunk, then the mark's chunk without its CRC.
    std::vector<uint8_t> mark = markData();
    std::vector<uint8_t> markChunk;
    putBigEndian(markChunk, static_cast<uint32_t>(mark.size()));
    markChunk.insert(markChunk.end(), {'t', 'E', 'X', 't'});
    markChunk.insert(markChunk.end(), mark.begin(), mark.end());

    std::vector<uint8_t> start(sizeof kSignature + kHeaderChunkSize + markChunk.size());
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(start.data()),
                 static_cast<std::streamsize>(start.size()))) {
        return false;
    }
    return std::equal(std::begin(kSignature), std::end(kSignature), start.begin()) &&
           std::equal(markChunk.begin(), markChunk.end(),
                      start.begin() + sizeof kSignature + kHeaderChunkSize);
}
