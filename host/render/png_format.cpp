#include "host/render/png_format.h"

#include <algorithm>
#include <array>
#include <string>

namespace png {

// Eight bytes a step ("slicing by eight": table k holds the CRC of a byte
// followed by k zero bytes), about eight times quicker than a byte a step
// over a picture's data; the sum is the same.
uint32_t crc32(const uint8_t* data, size_t size)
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
    uint32_t crc = 0xFFFFFFFFu;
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

uint32_t adler32(const uint8_t* data, size_t size)
{
    // The sums taken modulo once a run: 5552 bytes is the longest run after
    // which b still fits in 32 bits.
    constexpr size_t kRun = 5552;
    uint32_t a = 1;
    uint32_t b = 0;
    for (size_t at = 0; at < size; at += kRun) {
        size_t end = std::min(size, at + kRun);
        for (size_t n = at; n < end; ++n) {
            a += data[n];
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return (b << 16) | a;
}

std::vector<uint8_t> markData()
{
    std::string mark = std::string(kMarkKeyword) + '\0' + kMarkText;
    return std::vector<uint8_t>(mark.begin(), mark.end());
}

}  // namespace png
