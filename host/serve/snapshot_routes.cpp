#include "host/serve/snapshot_routes.h"

#include "host/serve/http_answers.h"

#include <httplib.h>

#include <memory>

namespace host::serve {

void snapshotRoutes(httplib::Server& server, SessionDriver& driver, SnapshotRoutes routes)
{
    auto shared = std::make_shared<const SnapshotRoutes>(std::move(routes));
    server.Get(shared->state,
               [&driver, shared](const httplib::Request&, httplib::Response& response) {
                   response.set_content(shared->page(*driver.snapshot()), kJson);
               });
    server.Get(shared->stream, [&driver, shared](const httplib::Request&,
                                                 httplib::Response& response) {
        response.set_header("X-Accel-Buffering", "no");
        auto sent = std::make_shared<uint64_t>(0);
        auto first = std::make_shared<bool>(true);
        response.set_chunked_content_provider(
            "text/event-stream", [&driver, shared, sent, first](size_t, httplib::DataSink& sink) {
                std::shared_ptr<const Snapshot> now =
                    *first ? driver.snapshot() : driver.waitNewer(*sent, kStreamQuiet);
                if (shared->stopping() || driver.stopping()) {
                    return false;
                }
                std::string event;
                if (*first || now->version > *sent) {
                    event = (*first ? "retry: 1000\n" : "") + std::string("id: ") +
                            std::to_string(now->version) + "\ndata: " + shared->page(*now) + "\n\n";
                    *sent = now->version;
                    *first = false;
                } else {
                    event = ": still here\n\n";
                }
                return sink.write(event.data(), event.size());
            });
    });
    server.Get(shared->picture + R"(/([a-z0-9-]+)\.png)",
               [&driver, shared](const httplib::Request& request, httplib::Response& response) {
                   std::shared_ptr<const Snapshot> now = driver.snapshot();
                   auto found = now->pictures.find(request.matches[1]);
                   if (found == now->pictures.end() || found->second == nullptr) {
                       refuse(response, 404,
                              shared->noPicture + " \"" + std::string(request.matches[1]) + "\"");
                       return;
                   }
                   response.set_content(*found->second, "image/png");
               });
}

}  // namespace host::serve
