// One line of the trace's printout, built without the C library's number
// formatting (which differs between the builds): decimal and hexadecimal
// integers, texts with every byte outside printable ASCII as \xHH, and
// doubles as their raw bits.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace host::trace {

class Line {
public:
    explicit Line(std::string& out) : out_(out) {}
    Line& text(const char* words)
    {
        out_ += words;
        return *this;
    }
    Line& number(int64_t value)
    {
        if (value < 0) {
            out_ += '-';
        }
        uint64_t magnitude =
            value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        char digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        while (count > 0) {
            out_ += digits[--count];
        }
        return *this;
    }
    Line& hex(uint64_t value, int digits)
    {
        static const char kHex[] = "0123456789ABCDEF";
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
            out_ += kHex[(value >> shift) & 0xF];
        }
        return *this;
    }
    // A text as it stands, each byte outside printable ASCII (and the quote
    // and backslash) as \xHH.
    Line& quoted(const std::string& bytes)
    {
        out_ += '"';
        for (unsigned char c : bytes) {
            if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
                out_ += static_cast<char>(c);
            } else {
                out_ += "\\x";
                hex(c, 2);
            }
        }
        out_ += '"';
        return *this;
    }
    void end() { out_ += '\n'; }

private:
    std::string& out_;
};

inline uint64_t bitsOf(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A 64-bit digest of many lines (FNV-1a), for long runs compared in steps.
constexpr uint64_t kDigestStart = 0xCBF29CE484222325ull;

inline uint64_t digestOf(uint64_t digest, const std::string& bytes)
{
    for (unsigned char c : bytes) {
        digest = (digest ^ c) * 0x100000001B3ull;
    }
    return digest;
}

}  // namespace host::trace
