// What the workbench answers and what it refuses before a request reaches
// an action, as rules on the request's headers alone. A development server on
// a loopback port is still reachable from every web page the person opens:
// a page from another site may post to it (a form, or a fetch without
// reading the answer), and through DNS rebinding may even read from it under
// a name of its own. So the workbench
//   - answers only to the names of this machine's loopback on its own port
//     (Host), which a rebound name never is;
//   - changes the session only for a JSON request (a form cannot send one,
//     and a fetch from elsewhere that sets it must ask first, which nothing
//     here allows) from its own page's origin, or from no page at all (curl,
//     a script);
//   - lets no other site read from its /api/ at all (a request there from
//     another origin is refused, its event stream included), and sends no
//     CORS headers;
//   - speaks no WebSocket: an upgrade is refused;
//   - takes a body only with its length, and only up to kLargestBody, or
//     for the scenario player's opening, which may carry a scenario the
//     person chose, kLargestScenarioBody, and for a panel's opening, which
//     may carry the files of a panel the person chose, kLargestPanelBody
//     (panel_uploads.h); a POST always gives its length.
#pragma once

#include "host/serve/session_driver.h"

#include <cstdint>
#include <optional>
#include <string>

namespace host::serve {

constexpr uint64_t kLargestBody = 4096;
// 64 KiB of a scenario's bytes as a JSON string, each byte at worst "\u00XX".
constexpr uint64_t kLargestScenarioBody = 6 * 64 * 1024 + 1024;
// The largest body a request to that path may carry.
uint64_t largestBody(const std::string& path);

// The parts of a request the rules read; empty for a header not sent.
struct RequestHeaders {
    std::string method;
    std::string path;
    std::string host;
    std::string origin;
    std::string contentType;
    std::string fetchSite;  // Sec-Fetch-Site: same-origin, same-site, cross-site, none
    std::string transferEncoding;
    std::string contentLength;
    std::string upgrade;  // the protocol asked for instead ("websocket")
    bool hasContentLength = false;
};

// Nothing when the request may go on to its route; else the refusal.
std::optional<Refusal> checkRequest(const RequestHeaders& request, int port);

// Whether a request changes the session (and so must pass the origin rule).
bool changesSession(const std::string& method);

}  // namespace host::serve
