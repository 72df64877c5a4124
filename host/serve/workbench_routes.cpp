// The workbench over HTTP: the page's files, its facts, its state (at once,
// and pushed as Server-Sent Events), the gauges' pictures, the recording, and
// the actions, each request first held to the rules of request_rules.h.
#include "host/serve/http_answers.h"
#include "host/serve/request_rules.h"
#include "host/serve/snapshot_routes.h"
#include "host/serve/workbench.h"
#include "host/serve/workbench_player.h"
#include "platform/child_process.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace host::serve {

namespace {

using nlohmann::json;

struct PageFile {
    const char* path;
    const char* file;
    const char* type;
};

// clang-format off
// path              file             type
const PageFile kPageFiles[] = {
    {"/",              "index.html",    "text/html; charset=utf-8"},
    {"/index.html",    "index.html",    "text/html; charset=utf-8"},
    {"/workbench.css", "workbench.css", "text/css; charset=utf-8"},
    {"/workbench.js",  "workbench.js",  "text/javascript; charset=utf-8"},
    {"/scenario-player.js", "scenario-player.js", "text/javascript; charset=utf-8"},
    {"/favicon.svg",   "favicon.svg",   "image/svg+xml"},
};
// clang-format on

// What every answer carries: nothing cached, nothing sniffed, no referrer,
// and the page neither framed by another site nor running anything but its
// own script.
const httplib::Headers kEveryAnswer = {
    {"Cache-Control", "no-store"},
    {"X-Content-Type-Options", "nosniff"},
    {"Referrer-Policy", "no-referrer"},
    {"Content-Security-Policy",
     "default-src 'self'; img-src 'self' data:; object-src 'none'; base-uri 'none'; "
     "form-action 'none'; frame-ancestors 'none'"},
};

// Threads for requests: each open page holds one for its stream.
constexpr size_t kRequestThreads = 48;

RequestHeaders headersOf(const httplib::Request& request)
{
    return RequestHeaders{request.method,
                          request.path,
                          request.get_header_value("Host"),
                          request.get_header_value("Origin"),
                          request.get_header_value("Content-Type"),
                          request.get_header_value("Sec-Fetch-Site"),
                          request.get_header_value("Transfer-Encoding"),
                          request.get_header_value("Content-Length")};
}

}  // namespace

void Workbench::routes(httplib::Server& server)
{
    int port = options_.port;
    server.set_default_headers(kEveryAnswer);
    server.set_pre_routing_handler(
        [port](const httplib::Request& request, httplib::Response& response) {
            std::optional<Refusal> refused = checkRequest(headersOf(request), port);
            if (!refused) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            refuse(response, refused->status, refused->message);
            // The body, if any, is left unread: the connection cannot go on.
            response.set_header("Connection", "close");
            return httplib::Server::HandlerResponse::Handled;
        });

    for (const PageFile& page : kPageFiles) {
        server.Get(page.path, [this, page](const httplib::Request&, httplib::Response& response) {
            std::ifstream file(options_.webDir + "/" + page.file, std::ios::binary);
            if (!file) {
                refuse(response, 500,
                       std::string("the page's file ") + page.file + " is missing from " +
                           options_.webDir);
                return;
            }
            std::ostringstream text;
            text << file.rdbuf();
            response.set_content(text.str(), page.type);
        });
    }
    server.Get("/api/facts", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(facts_, kJson);
    });
    snapshotRoutes(
        server, driver_,
        SnapshotRoutes{"/api/state", "/api/stream", "/api/picture", "no picture of a gauge named",
                       [](const Snapshot& snapshot) { return snapshot.page; },
                       [this] { return stopping_.load(); }});
    server.Get("/api/recording.scn", [this](const httplib::Request&, httplib::Response& response) {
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
        response.set_header("Content-Disposition", "attachment; filename=\"workbench.scn\"");
        response.set_content(text, "text/plain; charset=utf-8");
    });

    reloadRoutes(server);

    using Action = Answer (Workbench::*)(const json&);
    struct Post {
        const char* path;
        Action action;
    };
    // clang-format off
    static const Post kPosts[] = {
        {"/api/click",    &Workbench::click},
        {"/api/variable", &Workbench::setVariable},
        {"/api/block",    &Workbench::writeBlock},
        {"/api/time",     &Workbench::time},
        {"/api/record",   &Workbench::record},
        {"/api/restart",  &Workbench::restart},
        {"/api/reload",   &Workbench::reload},
    };
    // clang-format on
    for (const Post& post : kPosts) {
        postAction(server, post.path,
                   [this, post](const json& body) { return (this->*post.action)(body); });
    }
    server.set_payload_max_length(kLargestAnyBody);
    server.set_error_handler([](const httplib::Request& request, httplib::Response& response) {
        if (!response.body.empty()) {
            return;
        }
        std::string message = response.status == 404 ? "no such page: " + request.path
                              : response.status == 413
                                  ? "the request's body is over " +
                                        std::to_string(largestBody(request.path)) + " bytes"
                                  : "the request was refused";
        refuse(response, response.status, message);
    });
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr failure) {
            std::string why = "unknown";
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& exception) {
                why = exception.what();
            } catch (...) {
            }
            refuse(response, 500, "the workbench failed on this request: " + why);
        });
}

int serveWorkbench(WorkbenchOptions options)
{
    holdInterrupts();
    Workbench workbench(options);
    // The player plays each scenario on the modules the page runs now.
    options.player.moduleDir = [&workbench] { return workbench.moduleDir(); };
    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(kRequestThreads); };
    // Small answers go out at once: without this a second write of an answer
    // waits for the browser's delayed acknowledgement, some 40 ms.
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(10000);
    // Address reuse for a quick restart, but not port sharing, which the
    // library's default asks for: a second workbench on a busy port would
    // otherwise start without a word and take half the requests.
    server.set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    });
    workbench.routes(server);
    Player player(options.player);
    player.routes(server);
    if (!server.bind_to_port("127.0.0.1", options.port)) {
        std::cerr << "zeltra-host serve: cannot listen on 127.0.0.1 port " << options.port
                  << " (is it busy?); choose another with --port N\n";
        return 1;
    }
    // The port first: a busy one stops the workbench before it starts a host.
    std::string error;
    if (!workbench.start(error)) {
        std::cerr << "zeltra-host serve: " << error << "\n";
        return 1;
    }
    if (!options.player.openFile.empty() &&
        !player.openAtStart(options.player.openFile, options.player.openLine, error)) {
        std::cerr << "zeltra-host serve --scenario: " << error << "\n";
    }
    std::cout << "Workbench: http://127.0.0.1:" << options.port << "/  (Ctrl-C stops it)"
              << std::endl;
    std::thread listener([&server] { server.listen_after_bind(); });
    std::thread clock([&workbench] {
        auto next = std::chrono::steady_clock::now();
        while (!workbench.stopping()) {
            next += kClockTick;
            std::this_thread::sleep_until(next);
            workbench.tick();
        }
    });
    waitForInterrupt();
    // The host first: its end wakes every open stream, which then closes.
    workbench.stop();
    player.stop();
    server.stop();
    listener.join();
    clock.join();
    std::cout << "Workbench stopped." << std::endl;
    return 0;
}

}  // namespace host::serve
