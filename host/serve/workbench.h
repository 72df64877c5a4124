// The workbench: one page in a browser that flies both gauges through a
// scenario session (session.h). Every action of the page becomes scenario
// commands, run in order under one lock, so that two tabs see one session
// and a recording replays what happened.
#pragma once

#include "host/serve/session.h"

#include <string>

namespace host::serve {

struct WorkbenchOptions {
    int port = 8098;
    std::string webDir;  // index.html, workbench.css, workbench.js
};

// Serves on 127.0.0.1 until interrupted; the exit status.
int serveWorkbench(std::unique_ptr<Session> session, const WorkbenchOptions& options);

}  // namespace host::serve
