// What a callback hands its element: the text a string callback writes into
// the host's buffer, the state an icon callback returns.
#pragma once

#include "framework/records.h"

// Copies text into the element's host buffer: at most maxLength characters
// and the terminator, whatever the text, since the host sized the buffer
// maxLength + 1.
inline void writeElementText(StringElement& element, const char* text)
{
    uint32_t length = 0;
    while (length < element.maxLength && text[length] != '\0') {
        element.text[length] = text[length];
        ++length;
    }
    element.text[length] = '\0';
}

// An icon callback returns the state to show, counted from 0, as a double.
constexpr double iconState(uint32_t state)
{
    return static_cast<double>(state);
}
