/*
 * Answers two GET routes from the snapshot the driver holds. One turns it into JSON with the
 * caller's page function; the other takes a gauge's name from the file asked for and sends that
 * picture as PNG, or a 404.
 */
#include "host/serve/snapshot_routes.h"

#include "host/serve/http_answers.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace host::serve {

namespace {

// A gauge's name as its picture's file names it: letters, digits, hyphens.
bool isGaugeName(const std::string& name)
{
    return !name.empty() && name.size() <= 64 &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) {
               return std::islower(c) || std::isdigit(c) || c == '-';
           });
}

}  // namespace

void snapshotRoutes(http::Server& server, SessionDriver& driver, SnapshotRoutes routes)
{
    // Both handlers outlive this call, so they share the routes; the driver they hold by reference
    // must outlive them.
    auto shared = std::make_shared<const SnapshotRoutes>(std::move(routes));
    server.get(shared->state, [&driver, shared](const http::Request&, http::Response& response) {
        response.setContent(shared->page(*driver.snapshot()), kJson);
    });
    server.getUnder(shared->picture + "/", [&driver, shared](const http::Request& request,
                                                             http::Response& response) {
        // "mcp.png" gives "mcp"; a path without ".png" gives an empty name, which isGaugeName
        // turns down.
        std::string name = request.rest.ends_with(".png")
                               ? request.rest.substr(0, request.rest.size() - 4)
                               : std::string();
        // Held to the end, so that a newer snapshot cannot free the picture being sent.
        std::shared_ptr<const Snapshot> now = driver.snapshot();
        auto found = isGaugeName(name) ? now->pictures.find(name) : now->pictures.end();
        if (found == now->pictures.end() || found->second == nullptr) {
            refuse(response, 404, shared->noPicture + " \"" + request.rest.substr(0, 64) + "\"");
            return;
        }
        response.setContent(found->second->png(), "image/png");
    });
}

}  // namespace host::serve
