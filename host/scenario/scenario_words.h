// The words of one scenario line: split at blanks, with double-quoted texts
// that may hold blanks and escapes, and a '#' outside quotes starting a
// comment. The number forms they write are host/common/number_words.h.
#pragma once

#include "host/common/number_words.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct Word {
    std::string text;  // escapes already resolved
    bool quoted;
};

// Whether a text can be one line of a scenario as it comes: no line break
// or other control byte in it (bytes from 0x80 are a text's own).
bool isOneLineOfText(std::string_view text);

// Splits a line; false with error set for an unclosed quote or a bad escape.
// Escapes inside quotes: \" \\ \n \t \0 and \xNN (two hex digits).
bool splitWords(const std::string& line, std::vector<Word>& words, std::string& error);

// Every count, duration, step and point a scenario can ask for, each with
// its limits (kQuantityLimits in scenario_words.cpp, listed at the top of
// scenario.h): the host never runs without end nor grows without bound.
enum class Quantity {
    Passes,          // update N
    Clicks,          // click ... times N
    RunSeconds,      // run <seconds>
    RunStep,         // run ... every <step>
    AdvanceSeconds,  // advance <seconds>, either way
    WaitSeconds,     // wait block ... [seconds]
    Coordinate,      // click <x> <y>, expect area <x> <y>
};

struct QuantityLimit {
    Quantity quantity;
    const char* what;  // "passes", "seconds"...
    double least;
    double most;
    bool whole;  // an integer
};

const QuantityLimit& quantityLimit(Quantity quantity);

// A number within its quantity's limits. Nothing for other text, NaN, an
// infinity or a value outside the limits, with error saying what is wanted:
// "0 to 10000000 passes, a whole number, not \"1e300\"".
std::optional<double> readQuantity(const std::string& text, Quantity quantity, std::string& error);

// A text as scenarios and messages show it: quoted, with the escapes above
// for anything not printable. A long text shows only its first
// kQuotedPrefix bytes, then how long it is.
constexpr size_t kQuotedPrefix = 64;
std::string quoteText(const std::string& text);
// The whole text as one quoted word that splitWords reads back as it is,
// however long: for a program that writes scenario lines.
std::string quotedWord(const std::string& text);

}  // namespace host
