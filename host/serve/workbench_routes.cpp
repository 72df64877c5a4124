// The workbench over HTTP: the page's files, its facts, its state (at once,
// and pushed on the page's one event stream), the gauges' pictures, the
// recording, and the actions, each request first held to the rules of
// request_rules.h.
#include "host/serve/http_answers.h"
#include "host/serve/panel_uploads.h"
#include "host/serve/request_rules.h"
#include "host/serve/snapshot_routes.h"
#include "host/serve/workbench.h"
#include "host/system/file_access.h"

namespace host::serve {

namespace {

using nlohmann::json;

// Hands the HTTP server the handlers that turn requests into answers from the session's current
// data. Page files are read from disk at each request, while state and pictures come from the
// driver's snapshots and the recording from data under dataLock_. Each snapshot the driver
// publishes is also broadcast as changes, which follow the full state a page gets when its stream
// opens. Actions arrive as posts and are dispatched to member functions through one table. The
// routes are registered before the server listens, and holdToRules() comes after, since it needs
// the real port.
struct PageFile {
    const char* path;
    // Joined to options_.webDir, so it is relative to that folder.
    const char* file;
    // Must be right for the file: with nosniff set below, a browser refuses a script or style
    // sheet sent under another type.
    const char* type;
};

// clang-format off
// path                   file                  type
const PageFile kPageFiles[] = {
    {"/",                   "index.html",         "text/html; charset=utf-8"},
    {"/index.html",         "index.html",         "text/html; charset=utf-8"},
    {"/workbench.css",      "workbench.css",      "text/css; charset=utf-8"},
    {"/state-changes.js",   "state-changes.js",   "text/javascript; charset=utf-8"},
    {"/host-link.js",       "host-link.js",       "text/javascript; charset=utf-8"},
    {"/page-stream.js",     "page-stream.js",     "text/javascript; charset=utf-8"},
    {"/block-view.js",      "block-view.js",      "text/javascript; charset=utf-8"},
    {"/notices.js",         "notices.js",         "text/javascript; charset=utf-8"},
    {"/workbench.js",       "workbench.js",       "text/javascript; charset=utf-8"},
    {"/nav-display.js",     "nav-display.js",     "text/javascript; charset=utf-8"},
    {"/panel-view.js",      "panel-view.js",      "text/javascript; charset=utf-8"},
    {"/scenario-link.js",   "scenario-link.js",   "text/javascript; charset=utf-8"},
    {"/scenario-player.js", "scenario-player.js", "text/javascript; charset=utf-8"},
    {"/stream-worker.js",   "stream-worker.js",   "text/javascript; charset=utf-8"},
    {"/favicon.svg",        "favicon.svg",        "image/svg+xml"},
};
// clang-format on

// The page's files are small; a larger one is not the page's.
constexpr size_t kLargestPageFile = 1024 * 1024;

}  // namespace

// State and pictures change under the same address, hence no-store. The content policy lets the
// page load scripts and styles from this server alone, so an inline script or one from another
// host would not run; images may also be data: addresses.
const http::Headers kEveryAnswer = {
    {"Cache-Control", "no-store"},
    {"X-Content-Type-Options", "nosniff"},
    {"Referrer-Policy", "no-referrer"},
    {"Content-Security-Policy",
     "default-src 'self'; img-src 'self' data:; object-src 'none'; base-uri 'none'; "
     "form-action 'none'; frame-ancestors 'none'"},
};

// Takes the port actually listened on: with --port 0 the option would still say 0, and the check
// would compare requests with the wrong number. It must run before server.run() starts answering.
void holdToRules(http::Server& server, int port)
{
    server.everyAnswer(kEveryAnswer);
    // Refusals the server makes itself are built by the same function as those of the head check
    // below.
    server.refusals(refusal);
    server.bodyLimit(largestBody);
    server.checkHead([port](const http::Request& request) -> std::optional<http::Response> {
        RequestHeaders headers{request.method,
                               request.path,
                               request.header("host"),
                               request.header("origin"),
                               request.header("content-type"),
                               request.header("sec-fetch-site"),
                               request.header("transfer-encoding"),
                               request.header("content-length"),
                               request.header("upgrade")};
        // Whether the header was sent at all is passed apart from its text.
        headers.hasContentLength = request.has("content-length");
        std::optional<Refusal> refused = checkRequest(headers, port);
        // No refusal means the request goes on to its route; otherwise the response returned here
        // is the answer.
        if (!refused) {
            return std::nullopt;
        }
        return refusal(refused->status, refused->message);
    });
}

std::string Workbench::streamOpening() const
{
    // Holding one snapshot keeps the version and the text in step, even when a newer one is
    // published in between.
    std::shared_ptr<const Snapshot> now = driver_.snapshot();
    return streamEvent(kStateEvent, now->version, now->pageText());
}

void Workbench::routes(http::Server& server)
{
    // Set before the host starts, so its first state is broadcast too. The server is held by
    // reference, so publishing has to end before it is destroyed.
    driver_.onPublished([&server](const Snapshot& snapshot) {
        server.broadcast(kStreamPath, streamChanges(kStateEvent, snapshot));
    });
    for (const PageFile& page : kPageFiles) {
        // The table row is copied into the handler; its pointers are to literals, which last as
        // long as the program.
        server.get(page.path, [this, page](const http::Request&, http::Response& response) {
            std::string text;
            std::string error;
            // The path is built from the table, not from the request. Reading afresh means an
            // edited file shows at the next load.
            if (!readRegularFile(options_.webDir + "/" + page.file, kLargestPageFile, text,
                                 error)) {
                refuse(response, 500, std::string("the page's file cannot be read: ") + error);
                return;
            }
            response.setContent(std::move(text), page.type);
        });
    }
    server.get("/api/facts", [this](const http::Request&, http::Response& response) {
        response.setContent(facts_, kJson);
    });
    snapshotRoutes(server, driver_,
                   SnapshotRoutes{"/api/state", "/api/picture", "no picture of a gauge named",
                                  [](const Snapshot& snapshot) { return snapshot.pageText(); }});
    // The count and the text are taken under one lock, so they belong to the same recording, and
    // the answer is built after it is let go. With 0 commands the text stays empty and the page
    // gets 409 instead of an empty file.
    server.get("/api/recording.scn", [this](const http::Request&, http::Response& response) {
        std::string text;
        {
            std::lock_guard<std::mutex> guard(dataLock_);
            if (recorder_.commands() != 0) {
                text = recorder_.scenario();
            }
        }
        if (text.empty()) {
            refuse(response, 409, "nothing has been recorded");
            return;
        }
        // Makes the browser save the scenario under this name rather than show it.
        response.headers.emplace_back("Content-Disposition",
                                      "attachment; filename=\"workbench.scn\"");
        response.setContent(text, "text/plain; charset=utf-8");
    });

    reloadRoutes(server);
    panelRoutes(server);

    // Every action of the flying session, the panel's among them.
    // clang-format off
    static const PostRoute<Workbench> kPosts[] = {
        {"/api/click",        &Workbench::click},
        {"/api/variable",     &Workbench::setVariable},
        {"/api/block",        &Workbench::writeBlock},
        {"/api/time",         &Workbench::time},
        {"/api/record",       &Workbench::record},
        {"/api/restart",      &Workbench::restart},
        {"/api/reload",       &Workbench::reload},
        {kPanelOpening,       &Workbench::openPanel},
        {"/api/panel/screen", &Workbench::resizeScreen},
        {"/api/panel/shift",  &Workbench::shiftWindow},
        {"/api/panel/click",  &Workbench::clickScreen},
    };
    // clang-format on
    postActions(server, *this, kPosts);
}

}  // namespace host::serve
