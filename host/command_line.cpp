/*
 * Turns the words after the program's name into an Arguments and writes the usage text, both from
 * the caller's table of commands. parse() finds the command first, because that command's own
 * options decide how every later word is read. Values are checked while parsing but kept as text,
 * and text() and whole() look them up afterwards by the option's long name. Arguments keeps a
 * pointer into the command table, so the table must outlive it.
 */
#include "host/command_line.h"

#include <cerrno>
#include <cstdlib>

namespace host::cli {

namespace {

constexpr size_t kWidth = 80;
constexpr size_t kOptionColumn = 26;

// Matches the long or the short form exactly, so "--name=value" written as one word finds nothing.
const Option* findOption(const Command& command, std::string_view word)
{
    for (const Option* option : command.options) {
        if (word == option->name || (option->shortName != nullptr && word == option->shortName)) {
            return option;
        }
    }
    return nullptr;
}

bool readWhole(const Option& option, const std::string& text, std::string& error)
{
    char* end = nullptr;
    errno = 0;
    unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // strtoull alone would skip leading blanks and take a sign, turning "-1" into a huge value, so
    // the first character must be a digit. *end catches trailing text such as "12k", and errno
    // catches a number beyond 64 bits.
    if (text.empty() || text[0] < '0' || text[0] > '9' || *end != '\0' || errno != 0 ||
        value < option.least || value > option.most) {
        std::string range =
            option.most == UINT64_MAX
                ? "of " + std::to_string(option.least) + " or more"
                : "from " + std::to_string(option.least) + " to " + std::to_string(option.most);
        error = std::string(option.name) + " takes a whole number " + range + ", not " + text;
        return false;
    }
    return true;
}

// Words laid into lines of the usage's width, each line starting at indent.
void wrap(std::string& out, std::string_view text, size_t indent, size_t column)
{
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view word = text.substr(at, end - at);
        // The 1 is the space before the word. A word too long for the width is not split: at the
        // indent no break is made, so it overruns its line.
        if (column > indent && column + 1 + word.size() > kWidth) {
            out += '\n';
            column = 0;
        }
        if (column < indent) {
            out.append(indent - column, ' ');
            column = indent;
        } else if (column > indent) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        at = end + 1;
    }
    out += '\n';
}

std::string commandLine(std::string_view program, const Command& command)
{
    std::string line = std::string(program) + " " + command.name;
    if (command.operand != nullptr) {
        line += std::string(" ") + command.operand;
    }
    if (!command.options.empty()) {
        line += " [options]";
    }
    return line;
}

}  // namespace

std::string Arguments::text(const Option& option, const std::string& fallback) const
{
    auto found = values_.find(option.name);
    return found == values_.end() ? fallback : found->second;
}

uint64_t Arguments::whole(const Option& option, uint64_t fallback) const
{
    // Only options of kind Value::Whole had their text checked by parse(), which is why the
    // conversion here looks for no errors.
    auto found = values_.find(option.name);
    return found == values_.end() ? fallback : std::strtoull(found->second.c_str(), nullptr, 10);
}

bool parse(std::span<const Command> commands, std::span<char* const> words, Arguments& arguments,
           std::string& error)
{
    // Clears what an earlier parse left, so one Arguments can be used again.
    arguments = Arguments();
    if (words.empty()) {
        error = "no command given";
        return false;
    }
    std::string names;
    // Runs through the whole table even after a match, because names must be complete for the
    // message about an unknown command.
    for (const Command& command : commands) {
        if (words[0] == std::string_view(command.name)) {
            arguments.command_ = &command;
        }
        names += (names.empty() ? "" : ", ") + std::string(command.name);
    }
    if (arguments.command_ == nullptr) {
        error = "unknown command " + std::string(words[0]) + "; the commands are " + names;
        return false;
    }
    const Command& command = *arguments.command_;
    bool haveOperand = false;
    for (size_t n = 1; n < words.size(); ++n) {
        std::string word = words[n];
        // Returns before the check for a missing operand, so callers must ask helpAsked() before
        // they use the operand. An error in an earlier word still comes first.
        if (word == "--help" || word == "-h") {
            arguments.helpAsked_ = true;
            return true;
        }
        const Option* option = findOption(command, word);
        // A lone "-" is not taken for an option and falls through to the operand.
        if (option == nullptr && word.size() > 1 && word[0] == '-') {
            error = "unknown option " + word + " for " + command.name;
            return false;
        }
        if (option == nullptr) {
            if (command.operand == nullptr) {
                error = "unexpected " + word + ": " + command.name + " takes options only";
                return false;
            }
            if (haveOperand) {
                error = std::string(command.name) + " takes one " + command.operand + ": " +
                        arguments.operand_ + " and " + word + " given";
                return false;
            }
            arguments.operand_ = word;
            haveOperand = true;
            continue;
        }
        std::string value;
        if (option->value != Value::None) {
            if (n + 1 >= words.size()) {
                error = std::string(option->name) + " needs a value after it (" +
                        option->valueName + ")";
                return false;
            }
            // The next word is the value whatever it looks like, even "--help"; the increment
            // keeps the loop from reading it again.
            value = words[++n];
            if (option->value == Value::Whole && !readWhole(*option, value, error)) {
                return false;
            }
        }
        // The long name is the key even when the short form was typed. A repeated option keeps its
        // last value, and a switch stores an empty text, so has() tells that it was given.
        arguments.values_[option->name] = value;
    }
    if (command.operand != nullptr && !haveOperand) {
        error = std::string(command.name) + " needs " + command.operandWhat;
        return false;
    }
    return true;
}

std::string usage(std::span<const Command> commands, std::string_view program, const Command* only)
{
    std::string out =
        only != nullptr ? "usage:\n" : "usage: " + std::string(program) + " <command> ...\n";
    for (const Command& command : commands) {
        // Compares addresses, not names: only must point into this same table, as the reference
        // from Arguments::command() does, and a copy would match nothing.
        if (only != nullptr && only != &command) {
            continue;
        }
        out += "\n" + commandLine(program, command) + "\n";
        wrap(out, command.help, 4, 0);
        for (const Option* option : command.options) {
            std::string form = option->name;
            if (option->shortName != nullptr) {
                form = std::string(option->shortName) + ", " + form;
            }
            if (option->valueName != nullptr) {
                form += std::string(" ") + option->valueName;
            }
            std::string line(4, ' ');
            line += form;
            // Keeps two spaces between form and help. A form of 20 characters makes a line of 24
            // and still fits before column 26; one of 21 gets its own line, and the help starts on
            // the next.
            if (line.size() + 2 > kOptionColumn) {
                out += line + "\n";
                line.clear();
            }
            out += line;
            wrap(out, option->help, kOptionColumn, line.size());
        }
    }
    return out;
}

}  // namespace host::cli
