// The server's one thread of connections (http_server.h): every socket
// non-blocking under one epoll, each connection a small state machine
// (waiting, reading a head, reading a body, answered on a pool, streaming,
// closing), and the time limits of each state. Only this thread touches a
// connection; the pools hand their answers back through a queue and an
// eventfd, and so do broadcasts.
#pragma once

#include "host/http/http_server.h"
#include "host/http/worker_pool.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>

namespace host::http {

struct Route {
    std::string path;  // the path, or with under the prefix
    bool under = false;
    Handler handler;
};

// What the server answers, set before it runs and only read after.
struct Routes {
    Headers every;
    std::function<std::optional<Response>(const Request&)> check;
    std::function<Response(int, const std::string&)> refusal;
    std::function<uint64_t(const std::string&)> bodyLimit;
    std::vector<Route> gets;
    std::vector<Route> posts;
    std::map<std::string, std::function<std::string()>> streams;

    // The route of a request: an exact path first, then the longest prefix.
    const Route* find(const Request& request) const;
};

using Clock = std::chrono::steady_clock;

// While a request is answered, what the client sends meanwhile (requests
// pipelined behind it) is read up to this much and then left in the
// socket; answers waiting to go out hold the next request back the same way.
constexpr size_t kMostUnread = 1024 * 1024;

enum class Phase {
    Idle,       // between requests
    Head,       // a request's head coming in
    Body,       // its body coming in
    Working,    // answered on a pool; nothing more is read meanwhile
    Streaming,  // an event stream: what the client sends is dropped
    Lingering,  // the last answer sent, our side shut: what the client sends is dropped
};

struct Connection {
    int fd = -1;
    uint64_t id = 0;
    Phase phase = Phase::Idle;
    std::string in;
    std::string out;
    size_t sent = 0;              // of out
    Clock::time_point deadline;   // Idle, Head, Body, Lingering
    Clock::time_point lastOut;    // when bytes last went out, or started to wait
    Clock::time_point lastEvent;  // Streaming
    Request request;              // Body, Working
    uint64_t bodyLength = 0;
    bool closeAfter = false;  // after the answer going out
    bool peerClosed = false;  // the client sends nothing more
    size_t dropped = 0;       // Lingering
    std::string stream;       // Streaming: its path
    uint32_t interest = 0;    // the epoll events asked for now
    size_t pending() const { return out.size() - sent; }
};

class Server::Loop {
public:
    explicit Loop(ServerLimits limits);
    ~Loop();

    bool listen(const std::string& address, int port, std::string& error);
    int port() const { return port_; }
    void run();
    void stop();
    void broadcast(const std::string& path, std::string event);
    Counts counts() const;

    Routes routes;

private:
    struct Answered {
        uint64_t id;
        std::string bytes;
        bool close;
    };

    void wake();
    void acceptAll();
    void readable(Connection& connection);
    // Takes whole requests out of what came in, in order, while the
    // connection may take one.
    void advance(Connection& connection);
    void dispatch(Connection& connection);
    void openStream(Connection& connection);
    void answer(Connection& connection, Response response, bool headOnly);
    void refuse(Connection& connection, int status, const std::string& why);
    void flush(Connection& connection);
    void closeIfDone(Connection& connection);
    void appendEvent(Connection& connection, const std::string& event);
    void takeQueued();
    void expire();
    int timeoutMilliseconds() const;
    void setInterest(Connection& connection);
    void close(uint64_t id);
    bool alive(uint64_t id) const { return connections_.count(id) != 0; }

    ServerLimits limits_;
    int listenFd_ = -1;
    int epollFd_ = -1;
    int wakeFd_ = -1;
    int spareFd_ = -1;  // given up to accept and refuse one connection when out of descriptors
    int port_ = 0;
    WorkerPool readers_;
    WorkerPool actors_;

    std::mutex lock_;  // what follows, between the pools, broadcasters and the loop
    std::deque<Answered> answered_;
    std::deque<std::pair<std::string, std::string>> events_;
    bool stopping_ = false;

    std::unordered_map<uint64_t, Connection> connections_;
    uint64_t nextId_ = 2;  // 0 and 1 stand for the listening socket and the wake
    std::atomic<size_t> connectionCount_{0};
    std::atomic<size_t> streamCount_{0};
};

}  // namespace host::http
