// `zeltra-host serve`, for main.cpp: only the native build has a server; the
// Windows build's body says so (serve_unavailable.cpp).
#pragma once

#include "host/scenario/scenario.h"

#include <string>
#include <vector>

namespace host {

int serveCommand(const std::vector<std::string>& arguments, ScenarioOptions options,
                 const std::string& repositoryRoot, const std::string& buildDir);

}  // namespace host
