// The routes that show a session driver's snapshots, alike for the flying
// session and the scenario player: the page's state now, every newer state
// pushed as Server-Sent Events (an older one never after a newer), and each
// gauge's picture.
#pragma once

#include "host/serve/session_driver.h"

#include <functional>
#include <string>

namespace httplib {
class Server;
}

namespace host::serve {

struct SnapshotRoutes {
    std::string state;    // GET: the page's state now
    std::string stream;   // GET: the states as they come, as an event stream
    std::string picture;  // GET <picture>/<gauge>.png
    // What a picture missing is called: "no picture of a gauge named".
    std::string noPicture;
    // The page's state as JSON text of a snapshot.
    std::function<std::string(const Snapshot&)> page;
    // True once the streams should end (the server stopping).
    std::function<bool()> stopping;
};

void snapshotRoutes(httplib::Server& server, SessionDriver& driver, SnapshotRoutes routes);

}  // namespace host::serve
