/*
 * Maps each byte to the character of the same number in UTF-8 and back. Bytes below 0x80 stay
 * single; the others become two bytes.
 */
#include "host/common/latin1_text.h"

namespace host {

std::string latin1ToUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            // The top two bits go into the lead and the low six into the second byte: 0xE9 becomes
            // 0xC3 0xA9.
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

std::optional<std::string> utf8ToLatin1(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t n = 0; n < text.size(); ++n) {
        auto lead = static_cast<unsigned char>(text[n]);
        if (lead < 0x80) {
            bytes += text[n];
            continue;
        }
        // Only the two-byte forms of U+0080 to U+00FF: lead 0xC2 or 0xC3.
        if ((lead != 0xC2 && lead != 0xC3) || n + 1 >= text.size()) {
            return std::nullopt;
        }
        auto next = static_cast<unsigned char>(text[++n]);
        // The second byte must have the form 10xxxxxx, or its upper bits would be lost unnoticed
        // below.
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        bytes += static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F));
    }
    return bytes;
}

}  // namespace host
