// The words of one scenario line: split at blanks, with double-quoted texts
// that may hold blanks and escapes, and a '#' outside quotes starting a
// comment. Also the number forms scenarios write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct Word {
    std::string text;              // escapes already resolved
    bool quoted;
};

// Splits a line; false with error set for an unclosed quote or a bad escape.
// Escapes inside quotes: \" \\ \n \t \0 and \xNN (two hex digits).
bool splitWords(const std::string& line, std::vector<Word>& words, std::string& error);

// 123, -5 or 0x1F (any case); nothing for other text or out of 32 bits.
std::optional<int64_t> parseInteger(const std::string& text);
// A decimal or 0x number, which may be a float (2.5, -0.0, 1e3).
std::optional<double> parseNumber(const std::string& text);

// A text as scenarios and messages show it: quoted, with the escapes above
// for anything not printable.
std::string quoteText(const std::string& text);

}  // namespace host
