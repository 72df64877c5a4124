/*
 * Turns the host description into the child's argument list, with the optional script first and
 * the free options last.
 */
#include "host/serve/host_command.h"

namespace host::serve {

std::vector<std::string> HostCommand::argv() const
{
    std::vector<std::string> line;
    if (!wineScript.empty()) {
        line = {wineScript, "run"};
    }
    line.insert(line.end(), {program, "repl", "--module-dir", moduleDir});
    for (const auto& [option, folder] :
         {std::pair{"--resource-dir", &resourceDir}, std::pair{"--picture-dir", &pictureDir},
          std::pair{"--output-dir", &outputDir}}) {
        // An empty folder drops its option name too, so no option is left without a value.
        if (!folder->empty()) {
            line.insert(line.end(), {option, *folder});
        }
    }
    line.insert(line.end(), options.begin(), options.end());
    return line;
}

}  // namespace host::serve
