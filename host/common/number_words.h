// The number forms that scenarios, the command line and the tables' own
// names write: whole numbers in decimal or hexadecimal, and decimals.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host {

// 123, -5 or 0x1F (any case); nothing for other text or out of 32 bits.
std::optional<int64_t> parseInteger(const std::string& text);
// A decimal or 0x number, which may be a float (2.5, -0.0, 1e3).
std::optional<double> parseNumber(const std::string& text);

}  // namespace host
