// HTTP/1.1 as the workbench's server speaks it on a loopback port: a
// request's head read and checked before its body, with a bound on each
// part, and an answer written whole with its length. Nothing here touches a
// socket: http_server.h moves the bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host::http {

// The longest head (request line and headers) and request line taken.
constexpr size_t kLargestHead = 16 * 1024;
constexpr size_t kLongestRequestLine = 8 * 1024;
constexpr size_t kMostHeaders = 100;

struct Request {
    std::string method;  // "GET", as sent (methods are case-sensitive)
    std::string target;  // "/api/picture/mcp.png?v=3"
    std::string path;    // the target up to its '?'
    std::string query;   // after the '?', or empty
    int minorVersion = 1;
    // In the order sent, each name in lower case.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // What a route under a prefix was reached by (http_server.h): the path after it.
    std::string rest;

    // The value of the header, or empty when it was not sent.
    std::string header(std::string_view name) const;
    bool has(std::string_view name) const;
    // Whether the client keeps the connection open after the answer.
    bool keepsAlive() const;
};

struct Response {
    int status = 200;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool close = false;  // the connection closes after this answer

    void setContent(std::string text, std::string type)
    {
        body = std::move(text);
        contentType = std::move(type);
    }
};

// A head that cannot be taken: its status (400, 414, 431, 505) and why.
struct HeadError {
    int status;
    std::string message;
};

// Where the head ends in bytes received so far: the offset just past its
// blank line, or nothing while it is incomplete.
std::optional<size_t> headEnd(std::string_view received);

// The request line and headers of a complete head (ending in its blank
// line), or why they cannot be taken.
bool parseHead(std::string_view head, Request& request, std::optional<HeadError>& error);

// The body's length the head announces: 0 without Content-Length; nothing
// when the length is not a number or two lengths disagree.
std::optional<uint64_t> bodyLength(const Request& request);

// "Not Found" for 404; "Unknown" for a status not used here.
const char* reasonPhrase(int status);

// The whole answer as bytes: status line, the headers every answer carries,
// the answer's own, its length, and its body (left out for HEAD).
std::string answerBytes(const Response& response,
                        const std::vector<std::pair<std::string, std::string>>& everyAnswer,
                        bool headOnly);

// The head that opens an event stream (text/event-stream, until the
// connection closes).
std::string streamHead(const std::vector<std::pair<std::string, std::string>>& everyAnswer);

}  // namespace host::http
