// What the repl's tests share: a session's options on the project's
// bitmaps, with the modules loaded by path or from the build tree, and an
// answer read back as the repl writes it.
#pragma once

#include "host/scenario/repl_session.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace repl_tests {

// Modules loaded by their paths (`load <path> as mcp`), from no folder.
inline host::ScenarioOptions nativeOptions()
{
    host::ScenarioOptions options;
    options.moduleDir = "no-such-folder";
    options.resourceDir = ZELTRA_RESOURCE_DIR;
    return options;
}

// The build tree's modules, each in its gauge's folder, loaded by name.
inline host::ScenarioOptions builtModuleOptions()
{
    host::ScenarioOptions options = nativeOptions();
    options.moduleDir =
        std::filesystem::path(ZELTRA_MCP_MODULE).parent_path().parent_path().string();
    return options;
}

inline nlohmann::json ask(host::ReplSession& session, const std::string& line)
{
    return nlohmann::json::parse(host::replLine(session.answer(line)));
}

}  // namespace repl_tests
