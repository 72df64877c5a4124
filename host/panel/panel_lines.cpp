/*
 * Cuts the text of a panel.cfg into classified lines and turns their names and values into numbers
 * and fields. splitPanelLines drops comments, blanks and line ends, then passes each line with
 * something left to classified, which decides between section, key and unreadable. The number
 * parsers take a whole string or give nothing, so a value with stray characters is never half
 * read. No state is kept between calls, but trimmed returns a view into its argument, which must
 * outlive it.
 */
#include "host/panel/panel_lines.h"

#include <algorithm>
#include <cstdlib>

namespace host::panel {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kDigits = "0123456789";

// The line must be trimmed and not empty, since front() is read unchecked; splitPanelLines sees to
// both.
PanelLine classified(int number, std::string_view line)
{
    PanelLine out{number, PanelLine::Kind::Unreadable, std::string(line), "", ""};
    if (line.front() == '[') {
        if (line.size() >= 2 && line.back() == ']') {
            out.kind = PanelLine::Kind::Section;
            out.name = trimmed(line.substr(1, line.size() - 2));
        }
        // A line that opens with a bracket is never tried as a key: "[a=b" stays Unreadable.
        return out;
    }
    // Only the first '=' divides, so "a=b=c" has the value "b=c".
    size_t equals = line.find('=');
    // "=5" has no name and is unreadable, while "file=" is a key with an empty value.
    if (equals == line.npos || trimmed(line.substr(0, equals)).empty()) {
        return out;
    }
    out.kind = PanelLine::Kind::Key;
    out.name = trimmed(line.substr(0, equals));
    out.value = trimmed(line.substr(equals + 1));
    out.text = out.name + "=" + out.value;
    return out;
}

}  // namespace

std::vector<PanelLine> splitPanelLines(std::string_view text)
{
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    std::vector<PanelLine> lines;
    int number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == text.npos ? std::string_view() : text.substr(end + 1);
        // Counted before blank and comment lines are dropped, so that messages give the file's own
        // line numbers.
        ++number;
        // Has to go before trimming, because kBlanks does not hold '\r'.
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        // Without a comment find gives npos and substr keeps the whole line.
        line = trimmed(line.substr(0, line.find("//")));
        if (!line.empty() && line.front() != ';') {
            lines.push_back(classified(number, line));
        }
    }
    return lines;
}

std::string_view trimmed(std::string_view text)
{
    size_t start = text.find_first_not_of(kBlanks);
    if (start == text.npos) {
        return {};
    }
    return text.substr(start, text.find_last_not_of(kBlanks) - start + 1);
}

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

std::optional<int> twoDigitNumber(std::string_view text)
{
    if (text.size() != 2 || text.find_first_not_of(kDigits) != text.npos) {
        return std::nullopt;
    }
    return (text[0] - '0') * 10 + (text[1] - '0');
}

std::optional<int> numberAfter(std::string_view key, std::string_view prefix)
{
    return key.starts_with(prefix) ? twoDigitNumber(key.substr(prefix.size())) : std::nullopt;
}

std::string twoDigitText(int number)
{
    // Outside 0 to 99 this gives no digits: 100 / 10 is 10, and '0' + 10 is ':'.
    return {static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10)};
}

std::optional<int64_t> wholeNumber(std::string_view text)
{
    bool negative = text.starts_with('-');
    if (negative) {
        text.remove_prefix(1);
    }
    // Also refuses a lone "-", empty once its sign is off.
    if (text.empty() || text.find_first_not_of(kDigits) != text.npos) {
        return std::nullopt;
    }
    // Held at 2^40 once past it: far beyond every limit, and never near overflowing.
    constexpr int64_t kBeyondEveryLimit = int64_t{1} << 40;
    int64_t value = 0;
    for (char digit : text) {
        value = std::min(value * 10 + (digit - '0'), kBeyondEveryLimit);
    }
    return negative ? -value : value;
}

std::optional<int64_t> wholeNumberIn(std::string_view text, int64_t least, int64_t most)
{
    std::optional<int64_t> value = wholeNumber(text);
    if (!value || *value < least || *value > most) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> decimalNumber(std::string_view text)
{
    size_t digits = static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
    size_t points = static_cast<size_t>(std::count(text.begin(), text.end(), '.'));
    // "1e5" has two digits in three characters and is refused, as are "1.2.3" and ".".
    if (digits == 0 || points > 1 || digits + points != text.size()) {
        return std::nullopt;
    }
    // strtod rounds correctly, as from_chars does, and takes the digits and
    // the point checked above alike in the "C" locale the host keeps; not
    // every standard library the host is built with parses doubles with
    // from_chars yet.
    std::string digitsAndPoint(text);
    char* end = nullptr;
    double value = std::strtod(digitsAndPoint.c_str(), &end);
    // In a locale with a decimal comma strtod would stop at the point; "1.5" is then refused
    // rather than read as 1.
    if (end != digitsAndPoint.c_str() + digitsAndPoint.size()) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string> splitFields(std::string_view text)
{
    std::vector<std::string> fields;
    while (true) {
        size_t comma = text.find(',');
        // Text without a comma is one field, even when empty; "640," gives "640" and "".
        fields.emplace_back(trimmed(text.substr(0, comma)));
        if (comma == text.npos) {
            return fields;
        }
        text.remove_prefix(comma + 1);
    }
}

}  // namespace host::panel
