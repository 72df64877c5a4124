/*
 * Turns number texts into 32-bit values. Both readers first skip white space and a sign, then
 * gather an unsigned magnitude and negate it at the end if a minus stood there. The helpers take
 * the text pointer by reference, so each leaves it where the next one has to start.
 */
#include "framework/text_parsing.h"

namespace {

bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The last test turns away digits too large for the base: 'a' gives 10, which is -1 in base 10.
int digitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    return value < base ? value : -1;
}

// Skips white space and a sign; returns whether the number is negative.
bool skipSpaceAndSign(const char*& text)
{
    while (isSpace(*text)) {
        ++text;
    }
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') {
        ++text;
    }
    return negative;
}

// Accumulates digits in unsigned arithmetic, which wraps by definition.
bool readDigits(const char*& text, int base, uint32_t& value)
{
    bool any = false;
    for (int digit; (digit = digitValue(*text, base)) >= 0; ++text) {
        value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
        any = true;
    }
    return any;
}

}  // namespace

int32_t parseDecimal(const char* text)
{
    bool negative = skipSpaceAndSign(text);
    uint32_t magnitude = 0;
    readDigits(text, 10, magnitude);
    // For "-12", 0u - 12 is 0xFFFFFFF4, which converts to -12.
    return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

bool scanHex(const char* text, uint32_t* value)
{
    bool negative = skipSpaceAndSign(text);
    bool prefixed = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (prefixed) {
        text += 2;
    }
    uint32_t magnitude = 0;
    if (!readDigits(text, 16, magnitude) && !prefixed) {
        return false;
    }
    *value = negative ? 0u - magnitude : magnitude;
    return true;
}
