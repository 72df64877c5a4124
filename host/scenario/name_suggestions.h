// The known names nearest to a word that is none of them, so that a message
// saying what was not known can say what was likely meant: "fmc has no
// element "nav1-standy"; did you mean nav1-standby?". Every lookup by name
// (commands, expectations, gauges, elements, mouse areas, variables, key
// events) suggests through here.
#pragma once

#include "host/module/name_table.h"

#include <string>
#include <string_view>
#include <vector>

namespace host {

// At most this many names are suggested, the nearest first.
constexpr size_t kMostSuggestions = 3;

// The known names within a few edits of word (a letter wrong, missing or
// extra, or two beside each other swapped; any case): a quarter of the
// word's length, at least one, and none for a word under three letters or
// a number. Only those at the nearest distance, in the order known gives
// them; none when nothing is that close.
std::vector<std::string> nearestNames(std::string_view word, const std::vector<std::string>& known);

// "; did you mean nav1-standby?", "; did you mean mcp or fmc?", or "" when
// nothing known is close: to end a message that names what was not known.
std::string didYouMean(std::string_view word, const std::vector<std::string>& known);

// The names known, for didYouMean: a gauge's table, the simulator's named
// variables and its key events as scenario words.
std::vector<std::string> namesOf(NameTable table);
std::vector<std::string> variableNames();
std::vector<std::string> keyEventWords();

}  // namespace host
