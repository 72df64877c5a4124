/*
 * Converts bytes to base64 and back by passing each three bytes through a 24-bit group that is
 * read as four 6-bit digits. Only the last group may be short, and '=' fills its missing digits.
 * Empty input gives empty output in both directions.
 */
#include "host/common/base64.h"

#include <algorithm>
#include <cstdint>

namespace host {

namespace {

constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A digit's value, or -1 for a character that is none.
int digitValue(char c)
{
    // Searches 64 characters, leaving out the array's closing null, so a null byte in the text is
    // no digit.
    const char* found = std::find(kBase64Digits, kBase64Digits + 64, c);
    return found == kBase64Digits + 64 ? -1 : static_cast<int>(found - kBase64Digits);
}

}  // namespace

std::string toBase64(std::string_view bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t at = 0; at < bytes.size(); at += 3) {
        // The cast through unsigned char keeps bytes from 0x80 up from spreading their sign over
        // the group.
        uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 16;
        size_t count = std::min<size_t>(3, bytes.size() - at);
        if (count > 1) {
            group |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
        }
        if (count > 2) {
            group |= static_cast<unsigned char>(bytes[at + 2]);
        }
        for (size_t n = 0; n < 4; ++n) {
            // count bytes need count + 1 digits: the single byte 0x41 makes the group 0x410000,
            // digits 16 and 16, so "QQ==".
            text += n <= count ? kBase64Digits[(group >> (18 - 6 * n)) & 0x3F] : '=';
        }
    }
    return text;
}

std::optional<std::string> fromBase64(std::string_view text)
{
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t at = 0; at < text.size(); at += 4) {
        bool last = at + 4 == text.size();
        // A '=' that is not counted here reaches digitValue() and fails the whole text.
        size_t padding =
            last ? (text[at + 3] == '=') + (text[at + 2] == '=' && text[at + 3] == '=') : 0;
        uint32_t group = 0;
        for (size_t n = 0; n < 4; ++n) {
            int value = n >= 4 - padding ? 0 : digitValue(text[at + n]);
            if (value < 0) {
                return std::nullopt;
            }
            group = group << 6 | static_cast<uint32_t>(value);
        }
        for (size_t n = 0; n < 3 - padding; ++n) {
            bytes += static_cast<char>((group >> (16 - 8 * n)) & 0xFF);
        }
    }
    return bytes;
}

}  // namespace host
