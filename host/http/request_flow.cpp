// How a connection's bytes become requests and its requests answers: the
// head read and checked before the body, the route found, the answer made
// on a pool (or at once, for a refusal), one request at a time.
#include "host/http/connection_loop.h"

namespace host::http {

// An exact path wins at once, wherever it stands in the table; otherwise the longest matching
// prefix does. With prefixes /a/ and /a/b/, the path /a/b/c goes to /a/b/. Equal prefixes keep the
// one added first, and null means nothing matched.
const Route* Routes::find(const Request& request) const
{
    const std::vector<Route>& table = request.method == "POST" ? posts : gets;
    const Route* best = nullptr;
    for (const Route& route : table) {
        if (!route.under && route.path == request.path) {
            return &route;
        }
        if (route.under && request.path.starts_with(route.path) &&
            (best == nullptr || route.path.size() > best->path.size())) {
            best = &route;
        }
    }
    return best;
}

// Takes as many requests from connection.in as it can. The loop goes on after dispatch() only if
// the request was answered at once and left the connection Idle; Working and Streaming end it,
// which keeps pipelined answers in order.
void Server::Loop::advance(Connection& connection)
{
    // The id is copied because the connection may be gone after a call below; alive(id) is asked
    // before the reference is used again.
    uint64_t id = connection.id;
    while (alive(id) && !connection.closeAfter &&
           (connection.phase == Phase::Idle || connection.phase == Phase::Head ||
            connection.phase == Phase::Body)) {
        // A client that pipelines requests without reading its answers would otherwise make
        // connection.out grow without bound.
        if (connection.pending() > kMostUnread) {
            break;  // the answers before go out first
        }
        if (connection.phase != Phase::Body) {
            if (connection.in.find_first_not_of("\r\n") == std::string::npos) {
                connection.in.clear();  // blank lines between requests
                break;
            }
            std::optional<size_t> end = headEnd(connection.in);
            if (!end) {
                if (connection.in.size() > kLargestHead) {
                    refuse(connection, 431,
                           "the request's head is over " + std::to_string(kLargestHead) + " bytes");
                } else if (connection.phase == Phase::Idle) {
                    // The deadline is set on leaving Idle and not moved by later bytes, so a head
                    // sent a byte at a time gains no time.
                    connection.phase = Phase::Head;
                    connection.deadline = Clock::now() + limits_.requestTime;
                }
                break;
            }
            // A head that arrived whole skipped the Head phase, so its clock starts here. One that
            // came in pieces keeps its first deadline, which covers the body too.
            if (connection.phase == Phase::Idle) {
                connection.deadline = Clock::now() + limits_.requestTime;
            }
            Request request;
            std::optional<HeadError> error;
            bool parsed =
                parseHead(std::string_view(connection.in).substr(0, *end), request, error);
            // parseHead reads through a view into this buffer, so the bytes can go only after it
            // returns.
            connection.in.erase(0, *end);
            if (!parsed) {
                refuse(connection, error->status, error->message);
                break;
            }
            if (routes.check) {
                if (std::optional<Response> refused = routes.check(request)) {
                    // The body has not been read; on a connection left open its bytes would be
                    // taken for the next request's head.
                    refused->close = true;
                    answer(connection, std::move(*refused), request.method == "HEAD");
                    break;
                }
            }
            std::optional<uint64_t> length = bodyLength(request);
            if (!length) {
                refuse(connection, 400,
                       "the request's Content-Length is not a number, or two of them disagree");
                break;
            }
            if (*length > routes.bodyLimit(request.path)) {
                refuse(connection, 413,
                       "the request's body is over " +
                           std::to_string(routes.bodyLimit(request.path)) + " bytes");
                break;
            }
            // By now the head check and the size limit have both passed, so a client that waits
            // for this line does not send a body that would be refused.
            if (*length > 0 && request.header("expect") == "100-continue") {
                connection.out += "HTTP/1.1 100 Continue\r\n\r\n";
                connection.lastOut = Clock::now();
            }
            // Until this point connection.request is empty, which answer() uses to tell a refused
            // head from a stored request.
            connection.request = std::move(request);
            connection.bodyLength = *length;
            connection.phase = Phase::Body;
        }
        // The phase stays Body, so the next call resumes here without parsing the head again. A
        // length of 0 passes straight through.
        if (connection.in.size() < connection.bodyLength) {
            break;
        }
        // Bytes past bodyLength belong to the next pipelined request and stay in the buffer.
        connection.request.body = connection.in.substr(0, connection.bodyLength);
        connection.in.erase(0, connection.bodyLength);
        dispatch(connection);
    }
    if (alive(id)) {
        flush(connection);
    }
    if (alive(id)) {
        closeIfDone(connection);
    }
}

void Server::Loop::dispatch(Connection& connection)
{
    Request& request = connection.request;
    bool headOnly = request.method == "HEAD";
    // Streams are looked up before the routes, so a stream hides a get() route at the same path.
    if ((request.method == "GET" || headOnly) && routes.streams.count(request.path) != 0) {
        openStream(connection);
        return;
    }
    const Route* route = routes.find(request);
    if (route == nullptr) {
        answer(connection, routes.refusal(404, "no such page: " + request.path), headOnly);
        return;
    }
    if (route->under) {
        // Under the prefix /pictures/, the path /pictures/a.png leaves a.png as the rest.
        request.rest = request.path.substr(route->path.size());
    }
    connection.phase = Phase::Working;
    bool acts = request.method == "POST";
    // The job holds the connection's id and not a reference, since the connection may close while
    // the handler runs. The request moves into the job, so headOnly and acts are worked out
    // beforehand.
    auto job = [this, id = connection.id, request = std::move(request), route, headOnly] {
        Response response;
        try {
            route->handler(request, response);
        } catch (const std::exception& failure) {
            // Assigning a new response drops whatever the handler had filled in before it threw.
            response = routes.refusal(
                500, std::string("the workbench failed on this request: ") + failure.what());
        } catch (...) {
            response = routes.refusal(500, "the workbench failed on this request");
        }
        response.close = response.close || !request.keepsAlive();
        std::string bytes = answerBytes(response, routes.every, headOnly);
        {
            // The answer is built before the lock is taken, so the lock covers just the push;
            // wake() then tells the loop to collect it.
            std::lock_guard<std::mutex> guard(lock_);
            answered_.push_back(Answered{id, std::move(bytes), response.close});
        }
        wake();
    };
    if (!(acts ? actors_ : readers_).submit(std::move(job))) {
        // The request went with the job that was turned away, but refuse() closes the connection
        // whatever the request said about keeping it.
        connection.phase = Phase::Idle;
        refuse(connection, 503, "the workbench has too many requests waiting: try again");
    }
}

void Server::Loop::openStream(Connection& connection)
{
    std::string opening;
    try {
        // Called before any stream bytes are queued, so a failure can still be answered with a
        // plain 500.
        opening = routes.streams.at(connection.request.path)();
    } catch (const std::exception& failure) {
        refuse(connection, 500, std::string("the stream cannot open: ") + failure.what());
        return;
    }
    connection.phase = Phase::Streaming;
    connection.stream = connection.request.path;
    connection.request = Request{};
    // A stream takes no further requests, so anything pipelined behind this one is dropped.
    connection.in.clear();
    connection.out += streamHead(routes.every) + opening;
    connection.lastOut = Clock::now();
    connection.lastEvent = Clock::now();
    ++streamCount_;
}

void Server::Loop::answer(Connection& connection, Response response, bool headOnly)
{
    if (!connection.request.keepsAlive() && !connection.request.method.empty()) {
        response.close = true;
    }
    // The write clock restarts only when nothing was waiting; otherwise a new answer would give
    // more time to a client that is not taking the old ones.
    if (connection.pending() == 0) {
        connection.lastOut = Clock::now();
    }
    connection.out += answerBytes(response, routes.every, headOnly);
    connection.closeAfter = connection.closeAfter || response.close;
    connection.phase = Phase::Idle;
    connection.request = Request{};
    connection.deadline = Clock::now() + limits_.idleTime;
}

void Server::Loop::refuse(Connection& connection, int status, const std::string& why)
{
    Response response = routes.refusal(status, why);
    response.close = true;
    answer(connection, std::move(response), false);
}

}  // namespace host::http
