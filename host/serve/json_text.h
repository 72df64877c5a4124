// JSON as the workbench writes it to the page: UTF-8, on one line, any
// byte that is not UTF-8 replaced rather than thrown over.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace host::serve {

inline std::string jsonText(const nlohmann::json& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace host::serve
