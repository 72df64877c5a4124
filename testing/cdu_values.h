// The radio unit's values, lines and areas as the benchmarks, the
// instruction counts and the heap test drive them: a quiet flight, two sets
// of values that differ in every watched variable, and the mouse records of
// each kind.
#pragma once

#include "cdu/cdu_names.h"
#include "framework/variable_tokens.h"
#include "host/module/name_table.h"
#include "testing/lean_panel.h"

#include <cstring>
#include <iterator>
#include <string>

namespace cdu_values {

using lean::floatBits;
using lean::integerBits;

// Radio frequencies travel as BCD: 113.45 MHz is 0x1345 (the leading 1 is
// implied), ADF 344 kHz is 0x0344.
inline constexpr lean::TokenValue kQuiet[] = {
    // clang-format off
    // token                        value
    {TokenNav1Frequency,            integerBits(0x1345)},
    {TokenNav2Frequency,            integerBits(0x0910)},
    {TokenAdfFrequency,             integerBits(0x0344)},
    {TokenAdfExtendedAvailable,     floatBits(0.0)},
    {TokenAdfExtension,             integerBits(0x0000)},
    {TokenInstrumentsAvailable,     floatBits(1.0)},
    {TokenComFrequency,             integerBits(0x2275)},
    {TokenTransponderCode,          integerBits(0x1200)},
    {TokenClockHours,               floatBits(14.0)},
    {TokenClockMinutes,             floatBits(35.0)},
    {TokenClockSeconds,             floatBits(12.0)},
    {TokenSimulationRate,           floatBits(1.0)},
    // clang-format on
};

// Two sets that differ in every value, the ADF mode included, taken in turns.
inline constexpr lean::TokenValue kTurnA[] = {
    // clang-format off
    // token                        value
    {TokenNav1Frequency,            integerBits(0x0800)},
    {TokenNav2Frequency,            integerBits(0x1795)},
    {TokenAdfFrequency,             integerBits(0x0200)},
    {TokenAdfExtendedAvailable,     floatBits(1.0)},
    {TokenAdfExtension,             integerBits(0x0105)},
    {TokenInstrumentsAvailable,     floatBits(1.0)},
    {TokenComFrequency,             integerBits(0x1800)},
    {TokenTransponderCode,          integerBits(0x7700)},
    {TokenClockHours,               floatBits(7.9)},
    {TokenClockMinutes,             floatBits(59.0)},
    {TokenClockSeconds,             floatBits(35.0)},
    {TokenSimulationRate,           floatBits(0.25)},
    // clang-format on
};
inline constexpr lean::TokenValue kTurnB[] = {
    // clang-format off
    // token                        value
    {TokenNav1Frequency,            integerBits(0x1090)},
    {TokenNav2Frequency,            integerBits(0x0000)},
    {TokenAdfFrequency,             integerBits(0x1750)},
    {TokenAdfExtendedAvailable,     floatBits(0.0)},
    {TokenAdfExtension,             integerBits(0x0009)},
    {TokenInstrumentsAvailable,     floatBits(0.0)},
    {TokenComFrequency,             integerBits(0x3697)},
    {TokenTransponderCode,          integerBits(0x2000)},
    {TokenClockHours,               floatBits(23.0)},
    {TokenClockMinutes,             floatBits(0.0)},
    {TokenClockSeconds,             floatBits(5.0)},
    {TokenSimulationRate,           floatBits(4.0)},
    // clang-format on
};

// The four standby lines: the ones whose refresh guards skip all work while
// their held values stand still.
inline constexpr size_t kStandbyLines[] = {
    host::named(kCduElementNames, "nav1-standby"),
    host::named(kCduElementNames, "nav2-standby"),
    host::named(kCduElementNames, "adf-standby"),
    host::named(kCduElementNames, "com-standby"),
};

// Mouse records by name (cdu/cdu_names.h).
consteval size_t area(const char* name)
{
    return host::named(kCduAreaNames, name);
}

// Shows that a pass with the standby values standing still does no work on
// the standby lines: their buffers are filled with a byte no text holds, one
// pass runs, and every standby line must have left every byte as it was and
// returned 0.0, "left as it was". Returns what went wrong, or "" when
// nothing did. The buffers get their texts back afterwards.
template <class Watch>
std::string standbyLinesSkipAllWork(lean::LeanPanel<Watch>& panel)
{
    constexpr char kPoison = static_cast<char>(0xCC);
    panel.pass();  // anything pending is written now
    std::string saved[std::size(kStandbyLines)];
    for (size_t i = 0; i < std::size(kStandbyLines); ++i) {
        StringElement& line = panel.line(kStandbyLines[i]);
        saved[i].assign(line.text, line.maxLength + 1);
        std::memset(line.text, kPoison, line.maxLength + 1);
    }
    panel.pass();
    std::string fault;
    for (size_t i = 0; i < std::size(kStandbyLines); ++i) {
        StringElement& line = panel.line(kStandbyLines[i]);
        std::string after(line.text, line.maxLength + 1);
        if (after != std::string(line.maxLength + 1, kPoison)) {
            fault += "standby line " + std::to_string(kStandbyLines[i]) + " wrote its text; ";
        }
        if (panel.result(kStandbyLines[i]) != 0.0) {
            fault += "standby line " + std::to_string(kStandbyLines[i]) + " did not return 0.0; ";
        }
        std::memcpy(line.text, saved[i].data(), saved[i].size());
    }
    return fault;
}

}  // namespace cdu_values
