// Scenario lines split into words with quoted texts, escapes and comments,
// and the number forms scenarios write.
#include "host/scenario/scenario_words.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using host::Word;

// Reduces the words to their texts, so that one comparison checks their number, order and content
// together.
std::vector<std::string> texts(const std::vector<Word>& words)
{
    std::vector<std::string> out;
    for (const Word& word : words) {
        out.push_back(word.text);
    }
    return out;
}

TEST(ScenarioWords, LinesSplitAtBlanksWithQuotedTextsAndComments)
{
    // A quoted text keeps its blanks and its # sign, as " 344" shows, and an empty pair of quotes
    // still counts as a word. The carriage return of a CRLF line is dropped like a blank. The
    // expected block text is built with its length, 10: nine characters and the NUL that \0 stands
    // for. Without the length the string would end before the NUL.
    const struct {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {"   # only a comment", {}},
        {"update 3", {"update", "3"}},
        {"\tclick  area\t49 ", {"click", "area", "49"}},
        {"expect text nav1-standby \"108.00\"  # after load",
         {"expect", "text", "nav1-standby", "108.00"}},
        {"expect text adf-active \" 344\"", {"expect", "text", "adf-active", " 344"}},
        {"expect text x \"a # not a comment\"", {"expect", "text", "x", "a # not a comment"}},
        {"expect block 30 \"Range=320\\0\"",
         {"expect", "block", "30", std::string("Range=320\0", 10)}},
        {"write block 0 \"\\x41\\x7f\\\\\\\"\"", {"write", "block", "0", "A\x7f\\\""}},
        {"echo \"\"", {"echo", ""}},
        {"crlf line\r", {"crlf", "line"}},
    };
    for (size_t row = 0; row < std::size(cases); ++row) {
        std::vector<Word> words;
        std::string error;
        ASSERT_TRUE(host::splitWords(cases[row].line, words, error))
            << "row " << row << ": " << error;
        EXPECT_EQ(texts(words), cases[row].words) << "row " << row;
    }
}

TEST(ScenarioWords, AnUnclosedQuoteOrABadEscapeIsAnError)
{
    // In turn: a quote never closed, an escape letter that is not known, \x with one hex digit
    // where two are needed, and a line that stops right after the backslash.
    for (const char* line :
         {"echo \"open", "echo \"bad \\q\"", "echo \"\\x4\"", "echo \"ends in \\"}) {
        std::vector<Word> words;
        std::string error;
        EXPECT_FALSE(host::splitWords(line, words, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

TEST(ScenarioWords, IntegersAreDecimalOrHexWithinThirtyTwoBits)
{
    EXPECT_EQ(host::parseInteger("42"), 42);
    EXPECT_EQ(host::parseInteger("-5"), -5);
    EXPECT_EQ(host::parseInteger("0x100AC"), 0x100AC);
    EXPECT_EQ(host::parseInteger("0XffffFFFF"), 0xFFFFFFFF);
    // 0x100000000 is one more than 0xFFFFFFFF, the largest value taken above. The other rows are
    // refused whole, even where they begin with good digits, as 12a does.
    for (const char* bad : {"", "0x", "12a", "1.5", "0x100000000", "- 3", "--3", "x10"}) {
        EXPECT_FALSE(host::parseInteger(bad).has_value()) << bad;
    }
}

TEST(ScenarioWords, NumbersMayBeFloatsOrHex)
{
    EXPECT_EQ(host::parseNumber("0.85"), 0.85);
    EXPECT_EQ(host::parseNumber("0x1390"), 0x1390);
    EXPECT_EQ(host::parseNumber("1e3"), 1000.0);
    std::optional<double> negativeZero = host::parseNumber("-0.0");
    ASSERT_TRUE(negativeZero.has_value());
    // -0.0 compares equal to 0.0, so only the sign bit shows that the minus was kept.
    EXPECT_TRUE(std::signbit(*negativeZero));
    // The C library's strtod would read this as the hex float 1.5; here hex is for whole numbers
    // only.
    EXPECT_FALSE(host::parseNumber("0x1.8").has_value());
    EXPECT_FALSE(host::parseNumber("fast").has_value());
}

TEST(ScenarioWords, TextsAreShownQuotedWithTheirEscapesBackInPlace)
{
    EXPECT_EQ(host::quoteText("108.00"), "\"108.00\"");
    EXPECT_EQ(host::quoteText(std::string("Range=320\0", 10)), "\"Range=320\\0\"");
    // A byte outside ASCII comes back as \x and two hex digits, and the quote and the backslash
    // each get a backslash before them.
    EXPECT_EQ(host::quoteText("\xCC\"\\"), "\"\\xCC\\\"\\\\\"");
}

TEST(ScenarioWords, AQuantityIsAFiniteNumberWithinItsLimits)
{
    using host::Quantity;
    // An empty value means the text is refused. Cut to 32 bits, -4294967295 would become 1 and
    // 0x100000000 would become 0, both ordinary coordinates, so these rows fail if the limits are
    // checked only after narrowing.
    const struct {
        const char* text;
        Quantity quantity;
        std::optional<double> value;
    } cases[] = {
        {"10000000", Quantity::Passes, 10000000},
        {"10000001", Quantity::Passes, std::nullopt},
        {"0x10", Quantity::Passes, 16},
        {"1.5", Quantity::Passes, std::nullopt},
        {"-1", Quantity::Clicks, std::nullopt},
        {"0.001", Quantity::RunStep, 0.001},
        {"1e-300", Quantity::RunStep, std::nullopt},
        {"inf", Quantity::RunSeconds, std::nullopt},
        {"-inf", Quantity::AdvanceSeconds, std::nullopt},
        {"nan", Quantity::WaitSeconds, std::nullopt},
        {"-3600", Quantity::AdvanceSeconds, -3600},
        {"32767", Quantity::Coordinate, 32767},
        {"-4294967295", Quantity::Coordinate, std::nullopt},
        {"0x100000000", Quantity::Coordinate, std::nullopt},
        {"seven", Quantity::Clicks, std::nullopt},
    };
    for (const auto& c : cases) {
        std::string error;
        std::optional<double> value = host::readQuantity(c.text, c.quantity, error);
        EXPECT_EQ(value, c.value) << c.text;
        // The error is filled exactly when no value comes back, so a caller may go by either.
        EXPECT_EQ(error.empty(), c.value.has_value()) << c.text << ": " << error;
    }
}

TEST(ScenarioWords, ALongTextShowsOnlyItsBeginningAndItsLength)
{
    // 1 << 20 is the 1048576 of the expected text: the length given is that of the whole text, not
    // of the part shown. The dots stand after the closing quote, so they cannot be taken for part
    // of the text.
    std::string shown = host::quoteText(std::string(1 << 20, 'x'));
    EXPECT_EQ(shown, "\"" + std::string(host::kQuotedPrefix, 'x') + "\"... (1048576 bytes)");
}

}  // namespace
