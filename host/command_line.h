// The command line of zeltra-host, read from one table: each command with
// its operand and options (main.cpp holds the table). Parsing and the usage
// text both come from it, so every option that is taken is also listed.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace host::cli {

// What follows an option on the command line.
enum class Value {
    None,   // a switch
    Text,   // a folder, a file or a word
    Whole,  // a whole number within [least, most]
};

struct Option {
    const char* name;       // "--module-dir"
    const char* shortName;  // "-v", or null
    Value value;
    const char* valueName;  // "DIR", "N"; null for a switch
    uint64_t least;         // for Whole
    uint64_t most;
    const char* help;
};

class Arguments;

struct Command {
    const char* name;
    const char* operand;      // as the usage writes it: "<scenario>", "mcp|fmc"; null for none
    const char* operandWhat;  // as a message names it: "a scenario file"
    std::span<const Option* const> options;
    const char* help;  // what the command does, one paragraph
    int (*run)(const Arguments& arguments);
};

// What one command line asked for: its command, its operand and the options
// given with their values.
class Arguments {
public:
    const Command& command() const { return *command_; }
    const std::string& operand() const { return operand_; }
    bool has(const Option& option) const { return values_.count(option.name) != 0; }
    // The option's text, or the fallback when it was not given.
    std::string text(const Option& option, const std::string& fallback) const;
    uint64_t whole(const Option& option, uint64_t fallback) const;
    // --help or -h given after the command: its usage is wanted, not its work.
    bool helpAsked() const { return helpAsked_; }

private:
    friend bool parse(std::span<const Command>, std::span<char* const>, Arguments&, std::string&);
    const Command* command_ = nullptr;
    std::string operand_;
    bool helpAsked_ = false;
    std::map<std::string, std::string, std::less<>> values_;
};

// Reads the words after the program's name. False with error set for an
// unknown command or option, a missing or malformed value, or an operand
// missing or given twice.
bool parse(std::span<const Command> commands, std::span<char* const> words, Arguments& arguments,
           std::string& error);

// Every command with its operand, what it does and every option it takes;
// with only, that command alone.
std::string usage(std::span<const Command> commands, std::string_view program,
                  const Command* only = nullptr);

}  // namespace host::cli
