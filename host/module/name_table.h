// Looking up a gauge's name tables (mcp/mcp_names.h, cdu/cdu_names.h): one
// name per number from 1, null where a number takes none.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace host {

using NameTable = std::span<const char* const>;

// The number of the entry called name, or 0 when none is.
constexpr size_t numberOfName(NameTable table, std::string_view name)
{
    for (size_t index = 0; index < table.size(); ++index) {
        if (table[index] != nullptr && name == table[index]) {
            return index + 1;
        }
    }
    return 0;
}

// The name of number, or null when it has none.
constexpr const char* nameOfNumber(NameTable table, size_t number)
{
    return number >= 1 && number <= table.size() ? table[number - 1] : nullptr;
}

void unknownName();  // never defined: a name not in the table does not compile

// For tests and benchmarks that click or read by name: the number, checked
// while compiling.
consteval size_t named(NameTable table, std::string_view name)
{
    size_t number = numberOfName(table, name);
    if (number == 0) {
        unknownName();
    }
    return number;
}

}  // namespace host
