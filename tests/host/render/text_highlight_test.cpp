// Which characters of a text box are highlighted: the element's own range,
// its selection list against the simulator's selection, and ranges that
// reach past the text.
#include "host/render/text_highlight.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "-" a plain character, "H" a highlighted one.
std::string pattern(const std::vector<bool>& flags)
{
    // One letter for each flag, so comparing the strings also checks how many flags came back;
    // empty text must give an empty string.
    std::string text;
    for (bool flag : flags) {
        text += flag ? 'H' : '-';
    }
    return text;
}

// Each entry holds a selection, then the first and last character it highlights, both included.
// The entry with selection 0 ends the list. Were the one after it read, selection 8 would mark all
// six characters instead of none.
const SelectionEntry kSelections[] = {
    // clang-format off
    {6, 0, 2},
    {7, 4, 5},
    {9, 4, 40},
    {0, 0, 0},
    {8, 0, 5},   // after the end of the list: never read
    // clang-format on
};

struct HighlightCase {
    const char* name;
    int16_t first;
    int16_t last;
    bool withList;
    uint32_t selection;
    size_t textLength;
    const char* expected;
};

TEST(TextHighlight, OwnRangeAndSelectionListMarkTheRightCharacters)
{
    // The two sources add up: own range (1, 1) with selection 7, characters 4 to 5, gives
    // "-H--HH". An own range of (0, 0) counts as none even beside a list, so the same selection
    // then gives "----HH". Ends past the text are cut: 4 to 40 in six characters marks 4 and 5.
    const HighlightCase cases[] = {
        {"load value (0, 0) shows nothing", 0, 0, false, 0, 6, "------"},
        {"(-1, -1) shows nothing", -1, -1, false, 0, 6, "------"},
        {"whole part", 0, 2, false, 0, 6, "HHH---"},
        {"fraction part", 4, 5, false, 0, 6, "----HH"},
        {"one character other than the first", 3, 3, false, 0, 6, "---H--"},
        {"past the end is clipped", 4, 9, false, 0, 6, "----HH"},
        {"wholly past the end", 7, 9, false, 0, 6, "------"},
        {"reversed range shows nothing", 3, 1, false, 0, 6, "------"},
        {"negative start is clipped", -3, 1, false, 0, 6, "HH----"},
        {"empty text", 0, 2, false, 0, 0, ""},
        {"selection picks its entry", -1, -1, true, 7, 6, "----HH"},
        {"selection of the first entry", 0, 0, true, 6, 6, "HHH---"},
        {"selection entry past the end is clipped", -1, -1, true, 9, 6, "----HH"},
        {"selection not in the list", -1, -1, true, 5, 6, "------"},
        {"no selection never matches the terminator", -1, -1, true, 0, 6, "------"},
        {"entry after the terminator is not read", -1, -1, true, 8, 6, "------"},
        {"own range and selection together", 0, 0, true, 7, 6, "----HH"},
        {"own range and selection add up", 1, 1, true, 7, 6, "-H--HH"},
        {"selection without a list does nothing", -1, -1, false, 7, 6, "------"},
    };
    for (const HighlightCase& c : cases) {
        StringElement element{};
        element.highlightFirst = c.first;
        element.highlightLast = c.last;
        // Without a list the selection must have no effect, so the pointer is null and not an
        // empty list.
        element.selectionList = c.withList ? kSelections : nullptr;
        EXPECT_EQ(pattern(highlightedCharacters(element, c.textLength, c.selection)), c.expected)
            << c.name;
    }
}

}  // namespace
