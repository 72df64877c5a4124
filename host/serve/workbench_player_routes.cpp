// The scenario player over HTTP (workbench_player.h): the scenarios it
// lists, its state (at once, and on the page's one event stream), the
// gauges' pictures after the line reached, what a failed `expect picture`
// left to look at, and its two actions.
#include "host/render/png_reader.h"
#include "host/serve/http_answers.h"
#include "host/serve/snapshot_routes.h"
#include "host/serve/workbench_player.h"
#include "host/system/file_access.h"

#include <cstring>

namespace host::serve {

using nlohmann::json;

std::string Player::streamOpening()
{
    std::shared_ptr<const Snapshot> now = driver_.snapshot();
    return streamEvent(kPlayerEvent, now->version, pageOf(*now));
}

namespace {

// "<folder>/<name>.taken.png" or ".difference.png", each part a plain name.
bool isLookName(const std::string& rest)
{
    size_t slash = rest.find('/');
    if (slash == std::string::npos) {
        return false;
    }
    std::string file = rest.substr(slash + 1);
    for (const char* kind : {".taken.png", ".difference.png"}) {
        if (file.ends_with(kind)) {
            return isPlainName(rest.substr(0, slash)) &&
                   isPlainName(file.substr(0, file.size() - std::strlen(kind)));
        }
    }
    return false;
}

}  // namespace

void Player::routes(http::Server& server)
{
    driver_.onPublished([&server](const Snapshot& snapshot) {
        server.broadcast(kStreamPath, streamChanges(kPlayerEvent, snapshot));
    });
    server.get("/api/player/list", [this](const http::Request&, http::Response& response) {
        response.setContent(
            jsonText(json{{"folder", options_.scenarioDir}, {"scenarios", listing()}}), kJson);
    });
    snapshotRoutes(server, driver_,
                   SnapshotRoutes{"/api/player/state", "/api/player/picture",
                                  "the scenario has no picture of a gauge named",
                                  [this](const Snapshot& snapshot) { return pageOf(snapshot); }});
    // What an `expect picture` that failed left under the player's output
    // folder, by name, and nothing else there or elsewhere.
    server.getUnder("/api/player/look/",
                    [this](const http::Request& request, http::Response& response) {
                        std::string bytes;
                        std::string error;
                        if (!isLookName(request.rest) ||
                            !readRegularFile(options_.folder + "/output/" + request.rest,
                                             kLargestHostPng, bytes, error)) {
                            refuse(response, 404, "no such picture left by the scenario");
                            return;
                        }
                        response.setContent(bytes, "image/png");
                    });
    // clang-format off
    static const PostRoute<Player> kPosts[] = {
        {"/api/player/open", &Player::open},
        {"/api/player/step", &Player::step},
    };
    // clang-format on
    postActions(server, *this, kPosts);
}

}  // namespace host::serve
