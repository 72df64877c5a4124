// The command-line table: what it takes, and the message for each mistake.
#include "host/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using host::cli::Arguments;
using host::cli::Command;
using host::cli::Option;
using host::cli::Value;

// The tests hand these same objects to has(), text() and whole(), so an option is asked for by its
// table entry and not by its spelling. The two numbers bound a Whole value; the Text and None
// entries leave them at 0.
constexpr Option kFolder = {"--folder", nullptr, Value::Text, "DIR", 0, 0, "a folder"};
constexpr Option kLoud = {"--loud", "-l", Value::None, nullptr, 0, 0, "say more"};
// Both bounds are themselves allowed: the refused neighbours below are 0 and 65536.
constexpr Option kPort = {"--port", nullptr, Value::Whole, "N", 1, 65535, "a port"};
// With UINT64_MAX as the upper bound, the message says "1 or more" instead of naming a range.
constexpr Option kCount = {"--count", nullptr, Value::Whole, "N", 1, UINT64_MAX, "how many"};

constexpr const Option* kPlayOptions[] = {&kFolder, &kLoud, &kCount};
constexpr const Option* kListenOptions[] = {&kPort};

int nothing(const Arguments&)
{
    return 0;
}

// The order here is the order in which the unknown command message lists the names. A null
// operand, as for listen, means that the command takes options only.
constexpr Command kCommands[] = {
    {"play", "<file>", "a file", kPlayOptions, "Plays a file.", nothing},
    {"listen", nullptr, nullptr, kListenOptions, "Listens.", nothing},
};

// The words begin at the command's name, with no program name before it.
bool parse(std::vector<const char*> words, Arguments& arguments, std::string& error)
{
    // This vector ends with the call, so arguments must not keep a reference to it. The words are
    // literals, which outlive it but must not be written to.
    std::vector<char*> argv;
    for (const char* word : words) {
        argv.push_back(const_cast<char*>(word));
    }
    return host::cli::parse(kCommands, argv, arguments, error);
}

TEST(CommandLine, TakesOptionsAndTheOperandInAnyOrder)
{
    Arguments arguments;
    std::string error;
    // The operand follows -l directly: an option of Value::None must not take x.scn as its value.
    ASSERT_TRUE(parse({"play", "-l", "x.scn", "--folder", "out", "--count", "3"}, arguments, error))
        << error;
    EXPECT_STREQ(arguments.command().name, "play");
    EXPECT_EQ(arguments.operand(), "x.scn");
    EXPECT_TRUE(arguments.has(kLoud));
    EXPECT_EQ(arguments.text(kFolder, "default"), "out");
    EXPECT_EQ(arguments.whole(kCount, 1), 3u);

    // The same Arguments is parsed into again, and the default 8098 comes back because --port is
    // not given.
    ASSERT_TRUE(parse({"listen"}, arguments, error)) << error;
    EXPECT_FALSE(arguments.has(kPort));
    EXPECT_EQ(arguments.whole(kPort, 8098), 8098u);
}

TEST(CommandLine, HelpAfterACommandAsksForItsUsage)
{
    Arguments arguments;
    std::string error;
    // The missing file is no mistake here, though play alone is refused below: --help lifts the
    // need for the operand.
    ASSERT_TRUE(parse({"play", "--help"}, arguments, error)) << error;
    EXPECT_TRUE(arguments.helpAsked());
    std::string usage = host::cli::usage(kCommands, "prog", &arguments.command());
    EXPECT_NE(usage.find("prog play <file> [options]"), std::string::npos) << usage;
    EXPECT_NE(usage.find("-l, --loud"), std::string::npos) << usage;
    EXPECT_EQ(usage.find("listen"), std::string::npos) << usage;
}

TEST(CommandLine, NamesEachMistake)
{
    struct Case {
        std::vector<const char*> words;
        const char* message;
    };
    // The 20-digit count is above UINT64_MAX, about 1.8e19, and must be refused rather than wrap
    // round; so must -1.
    const Case cases[] = {
        {{"fly"}, "unknown command fly; the commands are play, listen"},
        {{"play", "--quiet", "x"}, "unknown option --quiet for play"},
        {{"play", "x", "--folder"}, "--folder needs a value after it (DIR)"},
        {{"play"}, "play needs a file"},
        {{"play", "x", "y"}, "play takes one <file>: x and y given"},
        {{"listen", "x"}, "unexpected x: listen takes options only"},
        {{"listen", "--port", "0"}, "--port takes a whole number from 1 to 65535, not 0"},
        {{"listen", "--port", "65536"}, "--port takes a whole number from 1 to 65535, not 65536"},
        {{"listen", "--port", "-1"}, "--port takes a whole number from 1 to 65535, not -1"},
        {{"listen", "--port", "80x"}, "--port takes a whole number from 1 to 65535, not 80x"},
        {{"play", "x", "--count", "0"}, "--count takes a whole number of 1 or more, not 0"},
        {{"play", "x", "--count", "99999999999999999999"},
         "--count takes a whole number of 1 or more, not 99999999999999999999"},
    };
    for (size_t row = 0; row < std::size(cases); ++row) {
        Arguments arguments;
        std::string error;
        EXPECT_FALSE(parse(cases[row].words, arguments, error)) << "row " << row;
        EXPECT_EQ(error, cases[row].message) << "row " << row;
    }
}

}  // namespace
