// A small HTTP/1.1 server for a page on a loopback port. One thread moves
// every connection's bytes (epoll); a request, once whole, is answered on a
// thread of a pool, and its connection reads nothing more until the answer
// is out, so pipelined requests are answered in order. An event stream
// (Server-Sent Events) is held by that one thread and costs no thread of
// its own, so no number of open pages takes the threads from requests.
// Every request meets time limits: its head and body arrive within
// requestTime of its first byte, a kept-alive connection that asks nothing
// is closed after idleTime, and bytes the client does not take within
// writeTime (or more than streamBacklog of a stream's) close it: a slow or
// idle client cannot hold the server.
#pragma once

#include "host/http/http_message.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host::http {

using Headers = std::vector<std::pair<std::string, std::string>>;
using Handler = std::function<void(const Request&, Response&)>;

struct ServerLimits {
    std::chrono::milliseconds requestTime{10000};
    std::chrono::milliseconds idleTime{60000};
    std::chrono::milliseconds writeTime{30000};
    // A stream with nothing new says it is still there this often.
    std::chrono::milliseconds streamQuiet{15000};
    size_t streamBacklog = 8 * 1024 * 1024;
    size_t connections = 1000;
    // Threads for requests that only read (files, the state, pictures), and
    // for those that act and may wait on a slow host: the first never wait
    // behind the second.
    size_t readers = 4;
    size_t actors = 8;
    size_t mostWaiting = 256;  // requests waiting for a thread of either pool
};

class Server {
public:
    explicit Server(ServerLimits limits = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Headers every answer and stream carries.
    void everyAnswer(Headers headers);
    // Checks a request's head before its body is read: an answer refuses
    // the request, and the connection closes after it.
    void checkHead(std::function<std::optional<Response>(const Request&)> check);
    // How a refusal of the server's own (a malformed request, a time limit,
    // no such page, a failed handler) is written: status and why.
    void refusals(std::function<Response(int status, const std::string& why)> make);
    // The largest body a request to the path may carry; larger ones are 413.
    void bodyLimit(std::function<uint64_t(const std::string& path)> limit);

    // Routes: GET (and HEAD) at a path, GET of any path under a prefix (the
    // rest in request.rest), POST at a path (on the pool for actions).
    void get(std::string path, Handler handler);
    void getUnder(std::string prefix, Handler handler);
    void post(std::string path, Handler handler);
    // GET at path opens an event stream: opening() gives its first events,
    // then every event broadcast to it follows.
    void stream(std::string path, std::function<std::string()> opening);
    // Sends an event's text to every stream open at path; from any thread,
    // the events reaching each stream in the order of the calls.
    void broadcast(const std::string& path, std::string event);

    // Listens on the address and port (0: any free one); false with why.
    bool listen(const std::string& address, int port, std::string& error);
    int port() const;
    // Serves until stop() (from any thread) and returns; every connection
    // and stream is closed then.
    void run();
    void stop();

    // What is open now, for tests and benchmarks looking on.
    struct Counts {
        size_t connections = 0;
        size_t streams = 0;
    };
    Counts counts() const;

private:
    class Loop;
    std::unique_ptr<Loop> loop_;
};

}  // namespace host::http
