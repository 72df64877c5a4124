// Which characters of a text box show in its highlight colour.
#pragma once

#include "framework/records.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One flag per character of the text: the range of the element's own
// highlight fields, and the range its selection list gives while the
// simulator's current selection is that entry's id. Ranges are clipped to
// the text.
std::vector<bool> highlightedCharacters(const StringElement& element, size_t textLength,
                                        uint32_t simulatorSelection);
