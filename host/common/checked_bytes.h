// Reading little-endian words out of bytes that came from a file. Files are
// outside input: every read says whether the bytes were there, offsets are
// 64-bit so that adding two 32-bit fields cannot wrap.
#pragma once

#include <cstdint>
#include <span>

using Bytes = std::span<const uint8_t>;

inline bool holds(Bytes bytes, uint64_t offset, uint64_t size)
{
    return offset <= bytes.size() && size <= bytes.size() - offset;
}

inline bool readU16(Bytes bytes, uint64_t offset, uint16_t& value)
{
    if (!holds(bytes, offset, 2)) {
        return false;
    }
    const uint8_t* p = bytes.data() + static_cast<size_t>(offset);
    value = static_cast<uint16_t>(p[0] | p[1] << 8);
    return true;
}

inline bool readU32(Bytes bytes, uint64_t offset, uint32_t& value)
{
    if (!holds(bytes, offset, 4)) {
        return false;
    }
    const uint8_t* p = bytes.data() + static_cast<size_t>(offset);
    value = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
            static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    return true;
}

inline bool readI32(Bytes bytes, uint64_t offset, int32_t& value)
{
    uint32_t word;
    if (!readU32(bytes, offset, word)) {
        return false;
    }
    value = static_cast<int32_t>(word);
    return true;
}
