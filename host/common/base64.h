// Bytes as base64 text and back (the standard alphabet, padded with '='):
// how pixels travel in the repl's JSON and files a person chose reach the
// workbench's server.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

std::string toBase64(std::string_view bytes);
// The bytes again; nothing when the text is not base64 (a character outside
// the alphabet, a length that is not a multiple of four, padding inside).
std::optional<std::string> fromBase64(std::string_view text);

}  // namespace host
