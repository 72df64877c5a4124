#include "host/render/text_highlight.h"

#include <algorithm>

namespace {

void mark(std::vector<bool>& flags, int64_t first, int64_t last)
{
    int64_t end = std::min<int64_t>(last, static_cast<int64_t>(flags.size()) - 1);
    for (int64_t i = std::max<int64_t>(first, 0); i <= end; ++i) {
        flags[static_cast<size_t>(i)] = true;
    }
}

}  // namespace

std::vector<bool> highlightedCharacters(const StringElement& element, size_t textLength,
                                        uint32_t simulatorSelection)
{
    std::vector<bool> flags(textLength, false);
    // Every text box holds (0, 0) from the module file until its callback
    // writes its highlight, and the panel's windows never write it: taking
    // (0, 0) at its word would paint the first digit of every window in the
    // highlight colour for good. No callback uses (0, 0) to mean the first
    // character alone (a single first digit is highlighted through a
    // selection list), so (0, 0) shows no highlight, like (-1, -1).
    bool loadValue = element.highlightFirst == 0 && element.highlightLast == 0;
    if (!loadValue) {
        mark(flags, element.highlightFirst, element.highlightLast);
    }
    // Selection id 0 ends a list, so it never selects an entry.
    if (element.selectionList != nullptr && simulatorSelection != 0) {
        for (const SelectionEntry* entry = element.selectionList; entry->selectionId != 0;
             ++entry) {
            if (entry->selectionId == simulatorSelection) {
                mark(flags, entry->firstChar, entry->lastChar);
            }
        }
    }
    return flags;
}
