/*
 * Reads whole text as a number or gives nothing, without accepting a valid start followed by other
 * characters. parseNumber() tries parseInteger() first and leaves the rest to strtod.
 */
#include "host/common/number_words.h"

#include <cerrno>
#include <cstdlib>

namespace host {

std::optional<int64_t> parseInteger(const std::string& text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    const char* start = text.c_str();
    bool negative = *start == '-';
    const char* digits = negative ? start + 1 : start;
    int base = (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) ? 16 : 10;
    if (base == 16) {
        digits += 2;
    }
    // The sign is already taken, and strtoull would accept a second one, as in "--5".
    if (*digits == '\0' || *digits == '+' || *digits == '-' || *digits == ' ') {
        return std::nullopt;
    }
    char* end = nullptr;
    errno = 0;
    unsigned long long magnitude = std::strtoull(digits, &end, base);
    // The limit is on the magnitude, so results run from -4294967295 to 4294967295.
    if (*end != '\0' || errno != 0 || magnitude > 0xFFFFFFFFull) {
        return std::nullopt;
    }
    int64_t value = static_cast<int64_t>(magnitude);
    return negative ? -value : value;
}

std::optional<double> parseNumber(const std::string& text)
{
    if (auto integer = parseInteger(text)) {
        return static_cast<double>(*integer);
    }
    // Keeps strtod from reading hexadecimal that parseInteger() refused.
    if (text.empty() || text.find_first_of("xX") != std::string::npos) {
        return std::nullopt;
    }
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (*end != '\0') {
        return std::nullopt;
    }
    return value;
}

}  // namespace host
