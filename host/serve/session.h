// Where the workbench's commands go: a scenario session that answers in the
// repl's JSON (host/scenario/repl_session.h). Natively it runs in the server's
// own process; for the real .gau files it is the Windows build of the host
// under Wine, spoken to over its standard input and output.
#pragma once

#include "host/render/rgb_image.h"
#include "host/scenario/scenario.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host::serve {

class Session {
public:
    virtual ~Session() = default;
    // One command's answer; nothing when the session has died (see ended()).
    virtual std::optional<nlohmann::json> ask(const std::string& line) = 0;
    // A PNG picture of a loaded gauge as the state shows it.
    virtual bool picture(const std::string& gauge, const nlohmann::json& state,
                         std::vector<unsigned char>& png, std::string& error) = 0;
    // Whether picture() draws from the state it is given (else from the gauges).
    virtual bool drawsFromState() const = 0;
    // A fresh session, nothing loaded.
    virtual bool restart(std::string& error) = 0;
    // Why the session ended; empty while it runs.
    virtual std::string ended() = 0;
    virtual const char* kind() const = 0;
};

std::unique_ptr<Session> makeInProcessSession(const ScenarioOptions& options);
// The Windows host under Wine (scripts/win32-env.sh run EXE repl ...), with
// pictures drawn here from the state it reports, over the records of the
// native modules in nativeModuleDir and the bitmaps of the .gau files.
// hostOptions go on the Windows host's command line (--fpu 24).
std::unique_ptr<Session> makeWineSession(const std::string& repositoryRoot,
                                         const std::string& windowsHost, const std::string& gauDir,
                                         const std::vector<std::string>& hostOptions,
                                         const ScenarioOptions& nativeOptions);

}  // namespace host::serve
