// The routes that show a session driver's snapshots, alike for the flying
// session and the scenario player: the page's state now, and each gauge's
// picture. The states as they come travel on the page's one event stream
// (http_answers.h), each with its kind.
#pragma once

#include "host/http/http_server.h"
#include "host/serve/session_driver.h"

#include <functional>
#include <string>

namespace host::serve {

struct SnapshotRoutes {
    std::string state;    // GET: the page's state now
    std::string picture;  // GET <picture>/<gauge>.png
    // What a picture missing is called: "no picture of a gauge named".
    std::string noPicture;
    // The page's state as JSON text of a snapshot.
    std::function<std::string(const Snapshot&)> page;
};

void snapshotRoutes(http::Server& server, SessionDriver& driver, SnapshotRoutes routes);

}  // namespace host::serve
