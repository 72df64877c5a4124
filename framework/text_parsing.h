// Reading numbers back out of texts that another program may have written.
// Both readers stop at the first character that does not belong to the
// number; a number too long for 32 bits wraps around instead of being
// undefined, so no text can make them misbehave.
#pragma once

#include <stdint.h>

// White space skipped, an optional sign, then decimal digits. 0 when no digit.
int32_t parseDecimal(const char* text);

// As the "%X" scan: white space skipped, an optional sign, an optional 0x or
// 0X, then hexadecimal digits of either case. False, with value untouched,
// when no digit stands there ("0x" alone reads as the 0 it begins with).
bool scanHex(const char* text, uint32_t* value);
