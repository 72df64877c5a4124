// Reads a fuzz input from the front, one field at a time. Every byte string
// is a valid input: past the end every read gives 0 and done() turns true,
// so a seed can be written by hand in the order the driver reads it.
#pragma once

#include <stddef.h>
#include <stdint.h>

class InputReader {
public:
    InputReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool done() const { return at_ >= size_; }
    size_t left() const { return done() ? 0 : size_ - at_; }

    uint8_t byte() { return done() ? 0 : data_[at_++]; }

    uint16_t u16()
    {
        uint16_t low = byte();
        return static_cast<uint16_t>(low | byte() << 8);
    }

    uint64_t u64()
    {
        uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 8) {
            value |= static_cast<uint64_t>(byte()) << shift;
        }
        return value;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};
