/*
 * Turns a scenario line into words, turns words into numbers within limits, and turns texts back
 * into quoted form. splitWords moves a single index along the line and lends it to readQuoted at
 * an opening quote, which leaves it just past the closing one. readQuantity holds a parsed number
 * against its row of kQuantityLimits and words a refusal with limitNumber and quoteText.
 * quotedWord undoes splitWords for one word, while quoteText cuts long texts and so is for
 * messages.
 */
#include "host/scenario/scenario_words.h"

#include <algorithm>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace host {

namespace {

// Takes either case, so 'b' and 'B' both give 11. No digit is negative, so callers test the sign
// for a character that is none.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Must be entered with at on the opening quote. It appends to text as it goes, so after a failure
// text holds the part read so far and only error is of use.
bool readQuoted(const std::string& line, size_t& at, std::string& text, std::string& error)
{
    ++at;  // the opening quote
    while (at < line.size()) {
        char c = line[at++];
        if (c == '"') {
            return true;
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        // A backslash that ends the line has nothing to escape; leaving the loop reports the text
        // as not closed.
        if (at >= line.size()) {
            break;
        }
        char escape = line[at++];
        switch (escape) {
        case '"':
        case '\\':
            text += escape;
            break;
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case '0':
            text += '\0';
            break;
        case 'x': {
            // Each position is checked before it is read, so a line that ends right after \x or
            // after one digit gives -1 here and the message below.
            int high = at < line.size() ? hexValue(line[at]) : -1;
            int low = at + 1 < line.size() ? hexValue(line[at + 1]) : -1;
            if (high < 0 || low < 0) {
                error = "\\x needs two hexadecimal digits";
                return false;
            }
            // \x4A gives 4 * 16 + 10 = 74, the letter J. at moves past the digits only now, once
            // both are known to be good.
            text += static_cast<char>(high * 16 + low);
            at += 2;
            break;
        }
        default:
            error = std::string("unknown escape \\") + escape;
            return false;
        }
    }
    error = "the quoted text is not closed";
    return false;
}

// What a scenario may ask for. The counts bound what one command costs (ten
// million passes take seconds natively, minutes under Wine); the times keep
// the simulated clock and the steps within what a double counts exactly.
constexpr QuantityLimit kQuantityLimits[] = {
    // clang-format off
    // quantity                 what                  least     most          whole
    {Quantity::Passes,          "passes",             0,        10'000'000,   true},
    {Quantity::Clicks,          "clicks",             0,        1'000'000,    true},
    {Quantity::RunSeconds,      "seconds",            0,        1'000'000,    false},
    {Quantity::RunStep,         "seconds a step",     0.001,    3600,         false},
    {Quantity::AdvanceSeconds,  "seconds",            -1e9,     1e9,          false},
    {Quantity::WaitSeconds,     "seconds",            0,        3600,         false},
    {Quantity::Coordinate,      "pixels",             0,        32767,        true},
    // clang-format on
};

// Fifteen significant digits write the limits in plain form, without exponent or trailing zeros:
// 10'000'000 as 10000000 and 0.001 as 0.001.
std::string limitNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

}  // namespace

const QuantityLimit& quantityLimit(Quantity quantity)
{
    // A new Quantity needs its own row in the table: one without a row gets the limits of the
    // first, passes.
    for (const QuantityLimit& limit : kQuantityLimits) {
        if (limit.quantity == quantity) {
            return limit;
        }
    }
    return kQuantityLimits[0];
}

std::optional<double> readQuantity(const std::string& text, Quantity quantity, std::string& error)
{
    const QuantityLimit& limit = quantityLimit(quantity);
    std::optional<double> value = parseNumber(text);
    if (!value && text.find_first_of("xX") != std::string::npos) {
        // 0x beyond 32 bits: still a number, only too big.
        char* end = nullptr;
        double big = std::strtod(text.c_str(), &end);
        if (*end == '\0' && end != text.c_str()) {
            value = big;
        }
    }
    // Both limits are themselves allowed. For a whole quantity the value is compared with its
    // floor: 2.5 differs from 2 and is refused.
    if (value && std::isfinite(*value) && *value >= limit.least && *value <= limit.most &&
        (!limit.whole || *value == std::floor(*value))) {
        return value;
    }
    error = limitNumber(limit.least) + " to " + limitNumber(limit.most) + " " + limit.what +
            (limit.whole ? ", a whole number" : "") + ", not " + quoteText(text);
    return std::nullopt;
}

bool isOneLineOfText(std::string_view text)
{
    // Without the cast, bytes from 0x80 would be negative where char is signed and fail the test
    // against 0x20. A tab is refused too, and an empty text passes.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F; });
}

// A word needs no blank before the next: ab"c d" gives two words, ab and c d. After a failure
// words keeps those read before the bad one.
bool splitWords(const std::string& line, std::vector<Word>& words, std::string& error)
{
    words.clear();
    size_t at = 0;
    while (at < line.size()) {
        char c = line[at];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++at;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            std::string text;
            if (!readQuoted(line, at, text, error)) {
                return false;
            }
            words.push_back(Word{text, true});
        } else {
            size_t start = at;
            // Each character that ends a word here needs a branch of its own above; otherwise the
            // outer loop would add empty words without moving on.
            while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r' &&
                   line[at] != '\n' && line[at] != '#' && line[at] != '"') {
                ++at;
            }
            words.push_back(Word{line.substr(start, at - start), false});
        }
    }
    return true;
}

std::string quoteText(const std::string& text)
{
    std::string out = "\"";
    // The cut counts bytes of the text, not of the output: 64 zero bytes still print as 128
    // characters between the quotes.
    for (char c : text.substr(0, kQuotedPrefix)) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\0') {
            out += "\\0";
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escape[8];
            // byte is unsigned so that 0xE9 prints as \xE9; a negative char would widen to
            // FFFFFFE9.
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    out += "\"";
    if (text.size() > kQuotedPrefix) {
        out += "... (" + std::to_string(text.size()) + " bytes)";
    }
    return out;
}

// Always writes two digits, so a hexadecimal digit that follows in the text is not taken into the
// escape: byte 1 and then A becomes \x01A, which reads back as the same two bytes. A line break
// becomes \x0A, which keeps the word on one line.
std::string quotedWord(const std::string& text)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string word = "\"";
    for (char character : text) {
        auto byte = static_cast<unsigned char>(character);
        if (character == '"' || character == '\\') {
            word += '\\';
            word += character;
        } else if (byte < 0x20 || byte >= 0x7F) {
            word += "\\x";
            word += kDigits[byte >> 4];
            word += kDigits[byte & 0xF];
        } else {
            word += character;
        }
    }
    return word + "\"";
}

}  // namespace host
