/*
 * Turns received bytes into a checked Request and a Response back into bytes, keeping no state
 * between calls. headEnd finds where a head is complete, parseHead checks and splits it, and
 * bodyLength then reads the announced length from the parsed headers. Header names are lowered as
 * they are stored, and the lookups in Request depend on that. answerBytes writes a whole answer,
 * while streamHead writes only the opening of an event stream.
 */
#include "host/http/http_message.h"

#include <algorithm>
#include <cctype>

namespace host::http {

namespace {

struct Reason {
    int status;
    const char* phrase;
};

// clang-format off
// status  phrase
constexpr Reason kReasons[] = {
    {100, "Continue"},
    {200, "OK"},
    {400, "Bad Request"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {411, "Length Required"},
    {413, "Content Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {431, "Request Header Fields Too Large"},
    {500, "Internal Server Error"},
    {503, "Service Unavailable"},
    {505, "HTTP Version Not Supported"},
};
// clang-format on

std::string lower(std::string_view text)
{
    std::string made(text);
    // tolower takes an unsigned char's value; a negative char would be undefined behaviour.
    std::transform(made.begin(), made.end(), made.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return made;
}

// A token's characters (RFC 9110 tchar).
bool isTokenCharacter(unsigned char c)
{
    return std::isalnum(c) ||
           std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool isToken(std::string_view text)
{
    // all_of is true for empty text, so emptiness is tested apart.
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return isTokenCharacter(c); });
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// The lines of a head, each without its line end (CRLF, or a bare LF).
std::vector<std::string_view> linesOf(std::string_view head)
{
    // The views point into head, which must outlive them. "A\r\n\r\n" gives "A" and an empty line;
    // a last piece without a line end counts as a line too.
    std::vector<std::string_view> lines;
    while (!head.empty()) {
        size_t end = head.find('\n');
        std::string_view line = head.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        head.remove_prefix(end == std::string_view::npos ? head.size() : end + 1);
    }
    return lines;
}

bool fail(std::optional<HeadError>& error, int status, std::string message)
{
    // Returning false lets parseHead record the error and leave in one statement.
    error = HeadError{status, std::move(message)};
    return false;
}

// Whether a comma-separated header value holds the token, in any case.
bool listsToken(const std::string& value, std::string_view token)
{
    std::string text = lower(value);
    size_t at = 0;
    // The token must be given in lower case, as only the value is lowered. "Keep-Alive, Upgrade"
    // is compared as "keep-alive" and then "upgrade". A trailing comma puts at equal to the size,
    // which gives one last empty item.
    while (at <= text.size()) {
        size_t end = text.find(',', at);
        if (trimmed(std::string_view(text).substr(at, end - at)) == token) {
            return true;
        }
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
    return false;
}

}  // namespace

std::string Request::header(std::string_view name) const
{
    std::string wanted = lower(name);
    for (const auto& [key, value] : headers) {
        if (key == wanted) {
            // The first of several headers with this name wins. An empty result can also mean a
            // header sent without a value; has tells the two apart.
            return value;
        }
    }
    return {};
}

bool Request::has(std::string_view name) const
{
    std::string wanted = lower(name);
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& header) { return header.first == wanted; });
}

bool Request::keepsAlive() const
{
    std::string connection = header("connection");
    // HTTP/1.1 stays open unless told to close; HTTP/1.0 closes unless asked to stay open.
    return minorVersion >= 1 ? !listsToken(connection, "close")
                             : listsToken(connection, "keep-alive");
}

std::optional<size_t> headEnd(std::string_view received)
{
    // Blank lines before a request line are skipped (RFC 9112 2.2): the
    // head ends at the first blank line after something else.
    bool started = false;
    size_t at = 0;
    while (at < received.size()) {
        size_t end = received.find('\n', at);
        if (end == std::string_view::npos) {
            // The last line has no line end yet, so even a lone "\r" must wait for more bytes.
            return std::nullopt;
        }
        std::string_view line = received.substr(at, end - at);
        bool blank = line.empty() || line == "\r";
        if (blank && started) {
            // For "\r\nGET / HTTP/1.1\r\n\r\n" the first blank line is passed over, the request
            // line sets started, and the blank line at offset 18 gives 20.
            return end + 1;
        }
        started = started || !blank;
        at = end + 1;
    }
    return std::nullopt;
}

bool parseHead(std::string_view head, Request& request, std::optional<HeadError>& error)
{
    // The request is written only once its first line has passed, but a bad header further down
    // leaves it partly filled; it is to be used only when this returns true.
    error.reset();
    if (head.size() > kLargestHead) {
        return fail(error, 431,
                    "the request's head is over " + std::to_string(kLargestHead) + " bytes");
    }
    std::vector<std::string_view> lines = linesOf(head);
    size_t first = 0;
    // Passes over the same leading blank lines as headEnd, which counts them into the head.
    while (first < lines.size() && lines[first].empty()) {
        ++first;
    }
    if (first == lines.size()) {
        return fail(error, 400, "the request has no request line");
    }
    std::string_view line = lines[first];
    if (line.size() > kLongestRequestLine) {
        return fail(error, 414,
                    "the request's line is over " + std::to_string(kLongestRequestLine) + " bytes");
    }
    size_t space = line.find(' ');
    // Without a first space the second search is skipped, since npos + 1 would wrap to 0 and
    // search from the start. In "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the
    // 2 characters from 4. A third space is refused.
    size_t second = space == std::string_view::npos ? space : line.find(' ', space + 1);
    if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos) {
        return fail(error, 400, "the request line is not \"METHOD /path HTTP/1.1\"");
    }
    std::string_view method = line.substr(0, space);
    std::string_view target = line.substr(space + 1, second - space - 1);
    std::string_view version = line.substr(second + 1);
    if (!isToken(method) || method.size() > 20) {
        return fail(error, 400, "the request's method is not a word");
    }
    // Bytes from 0x80 up fail as well, so other characters must arrive percent-encoded.
    bool printable = std::all_of(target.begin(), target.end(),
                                 [](unsigned char c) { return c > 0x20 && c < 0x7F; });
    if (target.empty() || !printable || (target[0] != '/' && target != "*")) {
        return fail(error, 400, "the request's target is not a path from /");
    }
    // The length is tested first, which makes the indexes 5 to 7 valid.
    if (version.size() != 8 || !version.starts_with("HTTP/") || !std::isdigit(version[5]) ||
        version[6] != '.' || !std::isdigit(version[7])) {
        return fail(error, 400, "the request's version is not HTTP/1.1");
    }
    // A well-formed version with another major number gets 505, as "HTTP/2.0" does; a malformed
    // one such as "HTTP/1.x" has already had 400.
    if (version[5] != '1') {
        return fail(error, 505, "the workbench speaks HTTP/1.1, not " + std::string(version));
    }
    request.method = std::string(method);
    request.target = std::string(target);
    // Only the first '?' divides: "/a?b=1?c" gives the path "/a" and the query "b=1?c".
    size_t question = target.find('?');
    request.path = std::string(target.substr(0, question));
    request.query = question == std::string_view::npos ? std::string()
                                                       : std::string(target.substr(question + 1));
    request.minorVersion = version[7] - '0';
    request.headers.clear();
    for (size_t n = first + 1; n < lines.size() && !lines[n].empty(); ++n) {
        std::string_view field = lines[n];
        if (field[0] == ' ' || field[0] == '\t') {
            return fail(error, 400, "a header is folded over two lines");
        }
        size_t colon = field.find(':');
        // The name must be a token right up to the colon, so both "Host : x" and ": x" are
        // refused.
        if (colon == std::string_view::npos || !isToken(field.substr(0, colon))) {
            return fail(error, 400, "a header line is not \"Name: value\"");
        }
        std::string_view value = trimmed(field.substr(colon + 1));
        // linesOf drops just one "\r" before the line end, so a carriage return anywhere else in a
        // value is caught here. Tabs inside a value pass.
        if (std::any_of(value.begin(), value.end(),
                        [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; })) {
            return fail(error, 400, "a header's value holds a control character");
        }
        // Tested before adding: the hundredth header is taken and the next refused. Repeated names
        // are kept as separate entries.
        if (request.headers.size() == kMostHeaders) {
            return fail(error, 431,
                        "the request has over " + std::to_string(kMostHeaders) + " headers");
        }
        request.headers.emplace_back(lower(field.substr(0, colon)), std::string(value));
    }
    return true;
}

std::optional<uint64_t> bodyLength(const Request& request)
{
    std::optional<uint64_t> length;
    for (const auto& [name, value] : request.headers) {
        if (name != "content-length") {
            continue;
        }
        // At most 18 digits stay below what 64 bits hold, so stoull cannot overflow and throw.
        // Digits only also rules out "+5", "-1" and "5, 5".
        if (value.empty() || value.size() > 18 ||
            !std::all_of(value.begin(), value.end(),
                         [](unsigned char c) { return std::isdigit(c) != 0; })) {
            return std::nullopt;
        }
        uint64_t given = std::stoull(value);
        // Repeats are compared as numbers: "5" and "05" agree, while "5" and "6" give nothing.
        if (length && *length != given) {
            return std::nullopt;
        }
        length = given;
    }
    return length.value_or(0);
}

const char* reasonPhrase(int status)
{
    for (const Reason& reason : kReasons) {
        if (reason.status == status) {
            return reason.phrase;
        }
    }
    // An unlisted status still gets a phrase, so the status line stays well formed.
    return "Unknown";
}

std::string answerBytes(const Response& response,
                        const std::vector<std::pair<std::string, std::string>>& everyAnswer,
                        bool headOnly)
{
    std::string bytes = "HTTP/1.1 " + std::to_string(response.status) + " " +
                        reasonPhrase(response.status) + "\r\n";
    if (!response.contentType.empty()) {
        bytes += "Content-Type: " + response.contentType + "\r\n";
    }
    // The length is the body's even when headOnly leaves the body out, as the answer to HEAD
    // describes what GET would send.
    bytes += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    for (const auto& [name, value] : everyAnswer) {
        bytes += name + ": " + value + "\r\n";
    }
    for (const auto& [name, value] : response.headers) {
        bytes += name + ": " + value + "\r\n";
    }
    if (response.close) {
        bytes += "Connection: close\r\n";
    }
    bytes += "\r\n";
    if (!headOnly) {
        bytes += response.body;
    }
    return bytes;
}

std::string streamHead(const std::vector<std::pair<std::string, std::string>>& everyAnswer)
{
    // The status is fixed at 200, so a stream that is refused needs an ordinary answer instead.
    std::string bytes = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n";
    for (const auto& [name, value] : everyAnswer) {
        bytes += name + ": " + value + "\r\n";
    }
    // The stream's end is the connection's: no length, nothing after it.
    return bytes + "Connection: close\r\n\r\n";
}

}  // namespace host::http
