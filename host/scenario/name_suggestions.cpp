/*
 * Finds the known names closest to a word that was not recognised and phrases them as the end of
 * an error message. didYouMean words what nearestNames picks, and nearestNames ranks by the edit
 * count from editsBetween. Comparison ignores case, but names are returned as they are spelt in
 * the list. The last three functions gather the lists that callers pass in as known.
 */
#include "host/scenario/name_suggestions.h"

#include "host/aircraft/simulator_names.h"

#include <algorithm>
#include <cctype>

namespace host {

namespace {

char lowered(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Edits from one word to the other, any case: a letter changed, added or
// dropped, or two beside each other swapped, each one edit.
size_t editsBetween(std::string_view from, std::string_view to)
{
    const size_t columns = to.size() + 1;
    // Three rows of the edit table are enough: a swap looks two rows back, the other edits one.
    std::vector<size_t> before(columns), previous(columns), row(columns);
    for (size_t j = 0; j < columns; ++j) {
        // Turning an empty word into the first j letters takes j additions.
        previous[j] = j;
    }
    for (size_t i = 1; i <= from.size(); ++i) {
        row[0] = i;
        for (size_t j = 1; j < columns; ++j) {
            size_t changed = lowered(from[i - 1]) == lowered(to[j - 1]) ? 0 : 1;
            // In order: drop a letter of from, add a letter of to, or keep or change the letter at
            // no cost or one.
            row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + changed});
            // Two swapped neighbours count once: mpc to mcp takes before[1] + 1 = 1 edit, where
            // two changed letters would take 2.
            if (i > 1 && j > 1 && lowered(from[i - 1]) == lowered(to[j - 2]) &&
                lowered(from[i - 2]) == lowered(to[j - 1])) {
                row[j] = std::min(row[j], before[j - 2] + 1);
            }
        }
        // Moves the rows on by one; row ends up with the oldest one, which the next round
        // overwrites.
        before.swap(previous);
        previous.swap(row);
    }
    // The swaps left the last finished row in previous. With an empty from it is still the
    // starting row, which gives to.size().
    return previous[to.size()];
}

bool isNumberWord(std::string_view word)
{
    // Hex digits and x, starting with a decimal digit: 12 and 0x1F are numbers, while fmc is a
    // word.
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) || c == 'x' || c == 'X';
    }) && std::isdigit(static_cast<unsigned char>(word[0]));
}

}  // namespace

std::vector<std::string> nearestNames(std::string_view word, const std::vector<std::string>& known)
{
    constexpr size_t kShortestWord = 3;
    std::vector<std::string> nearest;
    if (word.size() < kShortestWord || isNumberWord(word)) {
        return nearest;
    }
    // Starts as the limit and shrinks to the best distance found: words of 3 to 7 letters allow 1
    // edit, 8 letters 2, 12 letters 3.
    size_t best = std::max<size_t>(1, word.size() / 4);
    for (const std::string& name : known) {
        size_t edits = editsBetween(word, name);
        if (edits > best || std::find(nearest.begin(), nearest.end(), name) != nearest.end()) {
            continue;
        }
        // A nearer name throws out those kept so far; one at the same distance joins them.
        if (edits < best) {
            nearest.clear();
            best = edits;
        }
        nearest.push_back(name);
    }
    if (nearest.size() > kMostSuggestions) {
        nearest.resize(kMostSuggestions);
    }
    return nearest;
}

std::string didYouMean(std::string_view word, const std::vector<std::string>& known)
{
    std::vector<std::string> nearest = nearestNames(word, known);
    std::string text;
    for (size_t n = 0; n < nearest.size(); ++n) {
        // Gives "a", "a or b" or "a, b or c".
        text += (n == 0 ? "" : n + 1 == nearest.size() ? " or " : ", ") + nearest[n];
    }
    return text.empty() ? text : "; did you mean " + text + "?";
}

std::vector<std::string> namesOf(NameTable table)
{
    std::vector<std::string> names;
    // A table has null entries for numbers without a name.
    for (const char* name : table) {
        if (name != nullptr) {
            names.push_back(name);
        }
    }
    return names;
}

std::vector<std::string> variableNames()
{
    std::vector<std::string> names;
    for (const VariableInfo& variable : namedVariables()) {
        names.push_back(variable.name);
    }
    return names;
}

std::vector<std::string> keyEventWords()
{
    std::vector<std::string> words;
    for (const KeyEventInfo& event : knownKeyEvents()) {
        words.push_back(keyEventWord(event));
    }
    return words;
}

}  // namespace host
