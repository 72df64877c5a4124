// Bytes as text for JSON and a page: each byte is the character of its
// number, U+0000 to U+00FF, so that any byte a gauge writes into a text box
// travels as one character and shows as one, and comes back as the same byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

// The UTF-8 of the characters U+0000 to U+00FF that the bytes number.
std::string latin1ToUtf8(std::string_view bytes);
// The bytes again; nothing when the text is not valid UTF-8 or holds a
// character above U+00FF.
std::optional<std::string> utf8ToLatin1(std::string_view text);

}  // namespace host
