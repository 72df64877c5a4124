/*
 * Turns the simulator's values into the text a person reads and turns typed text back into what a
 * scenario's set command takes. Both directions choose the form by the variable's unit: personText
 * goes outward, scenarioValue inward, and a refusal quotes the limits through personRange.
 * personVariables applies the first to a whole session state, and variableCommands looks a name up
 * and wraps the second's result in commands. Nothing is kept between calls; a refusal is an empty
 * optional with the message in error.
 */
#include "host/serve/person_units.h"

#include "host/scenario/name_suggestions.h"
#include "host/scenario/scenario_words.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace host::serve {

namespace {

// Decimal digits of a packed-decimal word, as many as asked for.
std::string bcdDigits(uint32_t word, int digits)
{
    // Each packed decimal digit fills four bits, so printing in hexadecimal spells the number:
    // 0x1390 with 4 digits gives "1390". The width is only a minimum, which is why callers mask
    // the word first.
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, word);
    return text;
}

// A number that is all of the text; nothing otherwise.
std::optional<double> wholeNumber(const std::string& text)
{
    // Empty text has to go here: strtod would stop at once on the closing null, and the test below
    // would take it for a number, 0.
    if (text.empty() || text.size() > 24) {
        return std::nullopt;
    }
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // Anything left after the number refuses the text, as in "12x"; isfinite refuses "nan", "inf"
    // and numbers too large for a double, such as "1e999".
    if (*end != '\0' || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string hexWord(uint32_t word)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", word);
    return text;
}

}  // namespace

std::string personRange(const VariableInfo& variable)
{
    if (variable.unit == PersonUnit::RawHex) {
        return hexWord(static_cast<uint32_t>(variable.lowest)) + " to " +
               hexWord(static_cast<uint32_t>(variable.highest));
    }
    // Frequencies show two decimals whatever the variable's own count says, to match the 0.05
    // steps they are typed in.
    int decimals =
        variable.unit == PersonUnit::NavMegahertz || variable.unit == PersonUnit::ComMegahertz
            ? 2
            : variable.decimals;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f to %.*f", decimals, variable.lowest, decimals,
                  variable.highest);
    return text;
}

const char* personUnitName(PersonUnit unit)
{
    switch (unit) {
    case PersonUnit::NavMegahertz:
    case PersonUnit::ComMegahertz:
        return "MHz";
    case PersonUnit::AdfKilohertz:
        return "kHz";
    case PersonUnit::Squawk:
        return "code";
    case PersonUnit::Flag:
        return "on/off";
    case PersonUnit::Rate:
        return "×";
    case PersonUnit::Number:
        return "";
    case PersonUnit::RawHex:
        return "hex";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

namespace {

// A radio frequency in 0.05 MHz steps, as its RadioBcd word.
std::optional<std::string> megahertz(const VariableInfo& variable, const std::string& text,
                                     std::string& error)
{
    std::optional<double> value = wholeNumber(text);
    // 113.90 has no exact double, so the value is rounded to whole hundredths, 11390, and must
    // then lie within 1e-6 of them. "118.025" gives 11802.5 and is refused, and so is 11392, not
    // being a multiple of 5.
    long hundredths = value ? std::lround(*value * 100) : 0;
    if (!value || std::fabs(*value * 100 - double(hundredths)) > 1e-6 || hundredths % 5 != 0 ||
        *value < variable.lowest - 1e-9 || *value > variable.highest + 1e-9) {
        error = std::string(variable.label) + " takes a frequency from " + personRange(variable) +
                " MHz in steps of 0.05, not \"" + text + "\"";
        return std::nullopt;
    }
    // The word has room for four digits, so the hundreds' 1 is left out and personText puts it
    // back. This needs bounds that lie between 100.00 and 199.99.
    long withoutLeadingOne = hundredths - 10000;
    uint32_t word = 0;
    // Takes digits from the right and places each four bits higher: 1390 gives 0, 9, 3, 1 and so
    // the word 0x1390.
    for (int shift = 0; shift < 16; shift += 4, withoutLeadingOne /= 10) {
        word |= static_cast<uint32_t>(withoutLeadingOne % 10) << shift;
    }
    return hexWord(word);
}

}  // namespace

// A value that is negative, not a number or beyond 32 bits is read as the word 0, because casting
// it to uint32_t would be undefined. The flag, rate and number forms use the double itself.
std::string personText(const VariableInfo& variable, double value)
{
    // Only the packed-decimal and hexadecimal forms read the value as a word.
    uint32_t word = value >= 0 && value <= 4294967295.0 ? static_cast<uint32_t>(value) : 0;
    switch (variable.unit) {
    case PersonUnit::NavMegahertz:
    case PersonUnit::ComMegahertz: {
        // 0x1390 gives the digits "1390", shown as "113.90".
        std::string digits = bcdDigits(word & 0xFFFF, 4);
        return "1" + digits.substr(0, 2) + "." + digits.substr(2);
    }
    case PersonUnit::AdfKilohertz:
        return bcdDigits(word & 0xFFF, 3);
    case PersonUnit::Squawk:
        return bcdDigits(word & 0xFFFF, 4);
    case PersonUnit::Flag:
        return value != 0 ? "on" : "off";
    case PersonUnit::RawHex:
        return hexWord(word);
    case PersonUnit::Rate:
    case PersonUnit::Number: {
        char text[32];
        // %g drops trailing zeros, so rates read as "0.5", "1" or "16".
        if (variable.unit == PersonUnit::Rate) {
            std::snprintf(text, sizeof text, "%g", value);
        } else {
            std::snprintf(text, sizeof text, "%.*f", variable.decimals, value);
        }
        return text;
    }
    }
    return "";
}

std::optional<std::string> scenarioValue(const VariableInfo& variable, const std::string& text,
                                         std::string& error)
{
    switch (variable.unit) {
    case PersonUnit::NavMegahertz:
    case PersonUnit::ComMegahertz:
        return megahertz(variable, text, error);
    case PersonUnit::AdfKilohertz:
    case PersonUnit::Squawk: {
        // Both are typed as the very digits of their packed word: four from 0 to 7 for the
        // transponder, three from 0 to 9 for the ADF. Leading zeros count, so "770" is no
        // transponder code.
        bool squawk = variable.unit == PersonUnit::Squawk;
        size_t length = squawk ? 4 : 3;
        bool digits = text.size() == length;
        for (char c : text) {
            digits = digits && c >= '0' && c <= (squawk ? '7' : '9');
        }
        // std::stoi runs only on text already known to be three digits, so it cannot throw.
        if (!digits || (!squawk && std::stoi(text) < variable.lowest)) {
            error = squawk ? "the transponder takes four digits 0 to 7, not \"" + text + "\""
                           : std::string(variable.label) + " takes three digits from " +
                                 personRange(variable) + ", not \"" + text + "\"";
            return std::nullopt;
        }
        // No conversion is needed: the digits read as hexadecimal are the packed word, "7700"
        // becoming "0x7700".
        return "0x" + text;
    }
    case PersonUnit::Flag:
        if (text == "on" || text == "1") {
            return "1";
        }
        if (text == "off" || text == "0") {
            return "0";
        }
        error = std::string(variable.label) + " is on or off, not \"" + text + "\"";
        return std::nullopt;
    case PersonUnit::RawHex: {
        char* end = nullptr;
        // Base 16 takes the text with or without "0x", so "FF" and "0xFF" are the same word. Ten
        // characters are enough for the prefix and eight digits.
        unsigned long word = std::strtoul(text.c_str(), &end, 16);
        if (text.empty() || text.size() > 10 || *end != '\0' ||
            static_cast<double>(word) > variable.highest) {
            error = std::string(variable.label) + " takes a hexadecimal word up to " +
                    personRange(variable) + ", not \"" + text + "\"";
            return std::nullopt;
        }
        return hexWord(static_cast<uint32_t>(word));
    }
    case PersonUnit::Rate:
    case PersonUnit::Number: {
        std::optional<double> value = wholeNumber(text);
        bool ok = value && *value >= variable.lowest && *value <= variable.highest;
        if (ok && variable.unit == PersonUnit::Rate) {
            int exponent = 0;
            // frexp splits a number into a fraction from 0.5 up to 1 and a power of two, and the
            // fraction is exactly 0.5 only for a power of two: 4 is 0.5 × 2^3 and passes, 3 is
            // 0.75 × 2^2 and does not. Zero gives 0 and is refused.
            ok = std::frexp(*value, &exponent) == 0.5;
        }
        if (!ok) {
            error =
                std::string(variable.label) + " takes " +
                (variable.unit == PersonUnit::Rate ? "a power of two from " : "a number from ") +
                personRange(variable) + ", not \"" + text + "\"";
            return std::nullopt;
        }
        char number[32];
        // Seventeen significant digits bring back the same double when the scenario is read.
        std::snprintf(number, sizeof number, "%.17g", *value);
        return std::string(number);
    }
    }
    return std::nullopt;
}

nlohmann::json personVariables(const nlohmann::json& session)
{
    nlohmann::json shown = nlohmann::json::object();
    auto values = session.find("variables");
    if (values == session.end() || !values->is_object()) {
        return shown;
    }
    // Goes by the table, not by the state, so every named variable has an entry and unknown names
    // in the state are passed over. A session without a variables object gives an empty object
    // instead.
    for (const VariableInfo& variable : namedVariables()) {
        auto value = values->find(variable.name);
        shown[variable.name] = value != values->end() && value->is_number()
                                   ? personText(variable, value->get<double>())
                                   : std::string();
    }
    return shown;
}

std::optional<std::vector<std::string>> variableCommands(const std::string& name,
                                                         const std::string& text,
                                                         std::string& error)
{
    const VariableInfo* variable = findNamedVariable(name);
    if (variable == nullptr) {
        error = "no variable " + quoteText(name) + didYouMean(name, variableNames());
        return std::nullopt;
    }
    // On refusal error already holds the message for the person.
    std::optional<std::string> value = scenarioValue(*variable, text, error);
    if (!value) {
        return std::nullopt;
    }
    // The value is in the scenario's form, not as typed: "113.90" for a radio goes out as 0x1390.
    return std::vector<std::string>{"set " + name + " " + *value, "update"};
}

}  // namespace host::serve
