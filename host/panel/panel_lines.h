// The lines of a panel.cfg as the platform's INI reading sees them, and the
// forms of value its keys take. The panel's reader alone uses these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host::panel {

// One line that is neither blank nor a comment, its comment cut off and the
// spaces and tabs at its ends and around its '=' removed.
struct PanelLine {
    enum class Kind { Section, Key, Unreadable };
    int number;  // from 1
    Kind kind;
    std::string text;   // what is left of the line, for messages
    std::string name;   // a section's name between the brackets, or a key
    std::string value;  // a key's value
};

// The text's lines: CRLF or LF, a UTF-8 byte order mark at the start
// skipped; "//" starts a comment anywhere, ';' first on a line makes it one.
std::vector<PanelLine> splitPanelLines(std::string_view text);

std::string_view trimmed(std::string_view text);  // without spaces and tabs at the ends
std::string lowerCase(std::string_view text);     // ASCII letters only, as Windows folds names

// "00" to "99": exactly two decimal digits; nothing for anything else.
std::optional<int> twoDigitNumber(std::string_view text);
std::string twoDigitText(int number);  // 0 to 99 as "00" to "99"
// The number of a numbered key: "color07" after "color" is 7; nothing when
// the key does not start so or two digits do not follow.
std::optional<int> numberAfter(std::string_view key, std::string_view prefix);

// Decimal digits with an optional leading '-', nothing else. A number too
// large for 64 bits comes back as one far beyond every limit of a panel,
// so that the range check refuses it.
std::optional<int64_t> wholeNumber(std::string_view text);
// The same, and only from least to most.
std::optional<int64_t> wholeNumberIn(std::string_view text, int64_t least, int64_t most);

// Digits with at most one '.' among them ("1", "1.0", ".5"): no sign, no
// exponent, whatever the process's locale.
std::optional<double> decimalNumber(std::string_view text);

// A value's comma-separated fields, each without blanks at its ends.
std::vector<std::string> splitFields(std::string_view text);

}  // namespace host::panel
