// The workbench's HTTP server over real sockets: pipelined requests answered
// in order behind a slow one, every malformed or oversized request refused
// and its connection closed, a head or body dribbled in past the time limit
// answered 408 while others are served, streams held by the hundred without
// starving requests, a stream client that reads nothing let go, and the
// small courtesies of HTTP/1.1 (100-continue, a half-closed client, HEAD,
// Connection: close).
#include "host/http/http_server.h"
#include "tests/http/http_client.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <future>
#include <memory>
#include <thread>

namespace {

using host::http::Request;
using host::http::Response;
using host::http::Server;
using host::http::ServerLimits;
using http_test::Client;

using namespace std::chrono_literals;

// Runs a real Server on a loopback port and drives it with raw clients from the test's own thread.
// The Served fixture registers a small set of routes, then listens and runs the server on a second
// thread, so a test calls start before it asks for the port. The /slow handler waits on a shared
// future until release is called, which lets a test hold one answer back at will. Teardown
// releases, stops and joins, in that order.
ServerLimits quickLimits()
{
    ServerLimits limits;
    // Far below the client's patience of 10000 ms, so a test that waits for a timeout sees the
    // server act before the client gives up.
    limits.requestTime = 300ms;
    limits.idleTime = 300ms;
    // Two of each, far fewer than the 300 streams one test opens: if a stream kept one busy, the
    // request sent after them would go unanswered.
    limits.readers = 2;
    limits.actors = 2;
    return limits;
}

// The text in more must be whole header lines, each with its own CRLF, because the last CRLF added
// here is the blank line that ends the head.
std::string get(const std::string& path, const std::string& more = "")
{
    return "GET " + path + " HTTP/1.1\r\nHost: here\r\n" + more + "\r\n";
}

// The length is counted from the body, so the next pipelined request begins right after it: "abc"
// sends Content-Length: 3, an empty body 0.
std::string post(const std::string& path, const std::string& body)
{
    return "POST " + path +
           " HTTP/1.1\r\nHost: here\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

class Served : public ::testing::Test {
protected:
    // Called by each test rather than from SetUp, so that a test can pass limits of its own.
    // Routes and checks are set before listen, so no request can arrive ahead of them.
    void start(ServerLimits limits = quickLimits())
    {
        server_ = std::make_unique<Server>(limits);
        // The same 1024 bytes for every path; the refused POST declares 2048 and never sends them,
        // so its 413 must come from the declared length alone.
        server_->bodyLimit([](const std::string&) { return uint64_t{1024}; });
        // An empty optional lets the request go on to its route; a Response is sent in the route's
        // place.
        server_->checkHead([](const Request& request) -> std::optional<Response> {
            if (request.path != "/forbidden") {
                return std::nullopt;
            }
            Response refused;
            refused.status = 403;
            refused.setContent("not here", "text/plain");
            return refused;
        });
        server_->get("/hello", [](const Request&, Response& response) {
            response.setContent("hello", "text/plain");
        });
        server_->getUnder("/under/", [](const Request& request, Response& response) {
            response.setContent(request.rest, "text/plain");
        });
        // Holds whatever thread runs the handler until release; once the future is set, later
        // calls pass straight through.
        server_->get("/slow", [this](const Request&, Response& response) {
            released_.wait();
            response.setContent("slow", "text/plain");
        });
        server_->post("/echo", [](const Request& request, Response& response) {
            response.setContent(request.body, "text/plain");
        });
        server_->post("/fail", [](const Request&, Response&) {
            throw std::runtime_error("broken on purpose");
        });
        server_->stream("/events", [] { return std::string("data: opening\n\n"); });
        std::string error;
        // Port 0 lets the system pick a free port, which port() then reports, so no fixed number
        // can clash with another process.
        ASSERT_TRUE(server_->listen("127.0.0.1", 0, error)) << error;
        thread_ = std::thread([this] { server_->run(); });
    }

    void TearDown() override
    {
        // Must come first: a handler still waiting in /slow could keep the server from finishing,
        // and the join below would then hang.
        release();
        if (server_) {
            server_->stop();
        }
        // A std::thread destroyed while joinable ends the whole program. It is not joinable when
        // start failed before making it.
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    void release()
    {
        // Setting a promise twice throws, and both a test and TearDown may call this. A plain bool
        // will do, as both run on the test's thread.
        if (!releasedOnce_) {
            releasedOnce_ = true;
            release_.set_value();
        }
    }

    // Waits, within the clients' patience, for the server's count of streams.
    bool streamsBecome(size_t wanted)
    {
        auto until = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(http_test::kPatienceMilliseconds);
        // The server notices a closed client in its own time, so the count is polled rather than
        // read once.
        while (server_->counts().streams != wanted) {
            if (std::chrono::steady_clock::now() > until) {
                return false;
            }
            std::this_thread::yield();
        }
        return true;
    }

    int port() const { return server_->port(); }

    std::unique_ptr<Server> server_;
    std::thread thread_;
    std::promise<void> release_;
    // Initialised from release_, so it must stay declared after it.
    std::shared_future<void> released_ = release_.get_future().share();
    bool releasedOnce_ = false;
};

TEST_F(Served, PipelinedRequestsAreAnsweredInOrderBehindASlowOne)
{
    start();
    Client client(port());
    ASSERT_TRUE(client.connected());
    // All four go out in one send while /slow is held, so the later three cannot overtake it
    // unnoticed. The stray CRLF before the last request must be skipped, not taken for a bad
    // request.
    ASSERT_TRUE(client.send(get("/slow") + post("/echo", "abc") + get("/under/three") + "\r\n" +
                            get("/hello")));
    release();
    for (const char* expected : {"slow", "abc", "three", "hello"}) {
        std::optional<http_test::Answer> answer = client.answer();
        ASSERT_TRUE(answer) << "no answer " << expected;
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(answer->body, expected);
    }
}

TEST_F(Served, AMalformedOrOversizedRequestIsRefusedAndItsConnectionClosed)
{
    struct Case {
        const char* what;
        std::string bytes;
        int status;
    };
    const Case cases[] = {
        {"no method and path", "HELLO\r\n\r\n", 400},
        {"a folded header", get("/hello", "X-A: one\r\n two\r\n"), 400},
        {"a header without colon", get("/hello", "Broken\r\n"), 400},
        {"a control byte in a value", get("/hello", "X-A: a\x01z\r\n"), 400},
        {"another version", "GET /hello HTTP/2.0\r\n\r\n", 505},
        {"a proxy's target", "GET http://elsewhere/hello HTTP/1.1\r\n\r\n", 400},
        {"a head over 16 KiB", get("/hello", "X-A: " + std::string(17000, 'a') + "\r\n"), 431},
        {"a head never ending", "GET /hello HTTP/1.1\r\nX-A: " + std::string(20000, 'a'), 431},
        {"over 100 headers",
         get("/hello",
             [] {
                 // These 101 lines and Host make 102 headers in about 900 bytes, so the 431 comes
                 // from their number and not from the 16 KiB limit.
                 std::string many;
                 for (int n = 0; n < 101; ++n) {
                     many += "X-" + std::to_string(n) + ": 1\r\n";
                 }
                 return many;
             }()),
         431},
        {"two lengths", get("/hello", "Content-Length: 1\r\nContent-Length: 2\r\n"), 400},
        {"a length not a number", get("/hello", "Content-Length: 1e3\r\n"), 400},
        {"a body over the limit, unsent", "POST /echo HTTP/1.1\r\nContent-Length: 2048\r\n\r\n",
         413},
        {"refused by the head's check", get("/forbidden"), 403},
    };
    start();
    for (const Case& row : cases) {
        Client client(port());
        ASSERT_TRUE(client.send(row.bytes)) << row.what;
        std::optional<http_test::Answer> answer = client.answer();
        ASSERT_TRUE(answer) << row.what;
        EXPECT_EQ(answer->status, row.status) << row.what;
        // Indexing a missing header yields an empty string, so its absence fails the check without
        // a crash.
        EXPECT_EQ(answer->headers["connection"], "close") << row.what;
        EXPECT_TRUE(client.closedByServer()) << row.what;
    }
    // Nothing of them reached a route: the server serves on.
    Client after(port());
    after.send(get("/hello"));
    EXPECT_EQ(after.answer()->body, "hello");
}

TEST_F(Served, ARequestDribbledInPastItsTimeIsAnswered408WhileOthersAreServed)
{
    start();
    Client slow(port());
    ASSERT_TRUE(slow.send("GET /hello HTTP/1.1\r\n"));
    // A byte at a time, each sooner than any limit on one read would
    // notice, until the server answers; others are served meanwhile.
    std::string header = "X-Slow: " + std::string(400, 'a');
    // The header's 408 bytes at up to 20 ms each would take about 8 s, so the 300 ms limit falls
    // long before they run out. answersWithin only polls, which leaves the 408 for answer() to
    // read.
    for (size_t n = 0; n < header.size() && !slow.answersWithin(20); ++n) {
        ASSERT_TRUE(slow.send(header.substr(n, 1)));
        if (n % 5 == 0) {
            Client other(port());
            other.send(get("/hello"));
            ASSERT_EQ(other.answer()->body, "hello");
        }
    }
    std::optional<http_test::Answer> answer = slow.answer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 408);
    EXPECT_TRUE(slow.closedByServer());

    // A connection that sends nothing at all goes too.
    Client silent(port());
    EXPECT_TRUE(silent.closedByServer());
}

TEST_F(Served, HundredsOfStreamsAreHeldWithoutStarvingRequests)
{
    start();
    constexpr size_t kStreams = 300;
    std::vector<std::unique_ptr<Client>> streams;
    for (size_t n = 0; n < kStreams; ++n) {
        streams.push_back(std::make_unique<Client>(port()));
        ASSERT_TRUE(streams.back()->send(get("/events")));
        // Waiting for the opening event shows that this stream is established before the next is
        // opened, so the count below can be checked at once.
        ASSERT_TRUE(streams.back()->until("data: opening\n\n")) << "stream " << n;
    }
    EXPECT_EQ(server_->counts().streams, kStreams);
    Client request(port());
    request.send(get("/hello"));
    EXPECT_EQ(request.answer()->body, "hello");
    server_->broadcast("/events", "data: news\n\n");
    for (size_t n = 0; n < kStreams; ++n) {
        EXPECT_TRUE(streams[n]->until("data: news\n\n")) << "stream " << n;
    }
    // Destroying the clients closes their sockets.
    streams.clear();
    EXPECT_TRUE(streamsBecome(0));
}

TEST_F(Served, AStreamClientThatReadsNothingIsLetGo)
{
    ServerLimits limits = quickLimits();
    // An event below is 16392 bytes, so four unsent ones come to 65568 and pass this limit of
    // 65536.
    limits.streamBacklog = 64 * 1024;
    start(limits);
    Client reader(port());
    reader.send(get("/events"));
    ASSERT_TRUE(reader.until("data: opening\n\n"));
    Client stuck(port());
    stuck.send(get("/events"));
    // The stuck client never reads its opening event, so the count is the sign that its stream
    // exists. The loop below needs both, as it runs only while the count is 2.
    ASSERT_TRUE(streamsBecome(2));
    // More than the loopback's buffers hold, for the one that never reads.
    std::string event = "data: " + std::string(16 * 1024, 'x') + "\n\n";
    // Ends as soon as a stream is dropped; the bound of 1024 events, about 16 MiB, keeps a server
    // that never drops one from looping forever.
    for (int n = 0; n < 1024 && server_->counts().streams == 2; ++n) {
        server_->broadcast("/events", event);
        // Reading each event before the next is sent keeps this client's own backlog from growing,
        // so only the stuck one falls behind.
        ASSERT_TRUE(reader.until("\n\n"));
    }
    EXPECT_TRUE(streamsBecome(1));
}

TEST_F(Served, HttpCourtesies)
{
    start();
    {
        // 100 Continue before the body, then the answer.
        Client client(port());
        client.send("POST /echo HTTP/1.1\r\nContent-Length: 5\r\nExpect: 100-continue\r\n\r\n");
        // Takes the interim reply out of the buffer, or answer() would return the 100 as the final
        // answer.
        ASSERT_TRUE(client.until("HTTP/1.1 100 Continue\r\n\r\n"));
        client.send("hello");
        EXPECT_EQ(client.answer()->body, "hello");
    }
    {
        // A client that has said all it will say still gets its answer.
        Client client(port());
        client.send(get("/hello"));
        client.shutWrite();
        EXPECT_EQ(client.answer()->body, "hello");
        EXPECT_TRUE(client.closedByServer());
    }
    {
        // HEAD: the length, no body; a handler that fails is a 500 and the
        // connection goes on; Connection: close and HTTP/1.0 close after.
        Client client(port());
        client.send("HEAD /hello HTTP/1.1\r\n\r\n" + post("/fail", "") + get("/hello"));
        // Without true the client would take Content-Length: 5 at its word and swallow the first
        // five bytes of the next answer as a body.
        std::optional<http_test::Answer> head = client.answer(true);
        EXPECT_EQ(head->headers["content-length"], "5");
        EXPECT_EQ(head->body, "");
        std::optional<http_test::Answer> failed = client.answer();
        EXPECT_EQ(failed->status, 500);
        EXPECT_NE(failed->body.find("broken on purpose"), std::string::npos);
        EXPECT_EQ(client.answer()->body, "hello");
    }
    // One asks for the close by header, the other by its version alone, since HTTP/1.0 does not
    // keep a connection open by default.
    for (const std::string& closing :
         {get("/hello", "Connection: close\r\n"), std::string("GET /hello HTTP/1.0\r\n\r\n")}) {
        Client client(port());
        client.send(closing);
        EXPECT_EQ(client.answer()->headers["connection"], "close");
        EXPECT_TRUE(client.closedByServer());
    }
    {
        // A kept-alive connection that asks nothing more is closed after a while.
        Client client(port());
        client.send(get("/hello"));
        EXPECT_EQ(client.answer()->body, "hello");
        EXPECT_TRUE(client.closedByServer());
    }
}

}  // namespace
