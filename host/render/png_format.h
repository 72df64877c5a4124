// The PNG files of this host, as the encoder writes them and the reader takes
// them back: the signature, the mark each carries right after its header
// chunk, and the two checksums of the format (the chunks' CRC-32 and the
// zlib stream's Adler-32). One definition, read by both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace png {

constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A chunk: length (4 bytes), type (4), data, CRC (4).
constexpr size_t kChunkOverhead = 12;
constexpr size_t kHeaderDataSize = 13;

// The header's fields after width and height, as the encoder writes them:
// 8 bits a channel, colour type 2 (RGB), deflate, filter method 0, no
// interlace.
constexpr uint8_t kBitDepth = 8;
constexpr uint8_t kColourTypeRgb = 2;

// Every file the encoder writes says so in a text chunk right after its
// header, so that the host knows a picture of its own from a file it must
// not overwrite.
constexpr char kMarkKeyword[] = "Software";
constexpr char kMarkText[] = "zeltra-host";

// The image data is a zlib stream of stored (uncompressed) deflate blocks of
// at most this many bytes each.
constexpr size_t kStoredBlockMax = 65535;

uint32_t crc32(const uint8_t* data, size_t size);
uint32_t adler32(const uint8_t* data, size_t size);

// The text chunk's data of the mark: the keyword, a NUL, the text.
std::vector<uint8_t> markData();

}  // namespace png
