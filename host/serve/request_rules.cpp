/*
 * Decides from a request's headers alone whether it may go on to its route. checkRequest runs a
 * fixed chain of tests, and the first that fails gives the refusal: the Host, the method, the
 * body's framing and size, the sending site, the Origin of a read, an upgrade, and for changes the
 * Origin and the JSON type. The small helpers bring header text into a form that can be compared.
 * Nothing here keeps state, so a verdict depends only on the headers and the port.
 */
#include "host/serve/request_rules.h"

#include "host/serve/panel_uploads.h"

#include <algorithm>
#include <cctype>

namespace host::serve {

namespace {

std::string lower(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char above 0x7F can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The names of the one address the workbench listens on (IPv4's
// loopback, not IPv6's), as a Host header writes them.
// clang-format off
constexpr const char* kLoopbackNames[] = {
    "127.0.0.1",
    "localhost",
};
// clang-format on

bool isLoopbackHost(const std::string& host, int port)
{
    std::string asked = lower(host);
    for (const char* name : kLoopbackNames) {
        // The port is part of the match: on 8098, "localhost:8098" passes, while "localhost" and
        // "localhost:80" do not.
        std::string withPort = std::string(name) + ":" + std::to_string(port);
        // A browser leaves out only port 80, the scheme's own.
        if (asked == withPort || (port == 80 && asked == name)) {
            return true;
        }
    }
    return false;
}

// "application/json", with or without parameters ("; charset=utf-8").
bool isJson(const std::string& contentType)
{
    // Without a ';' find gives npos, and substr then keeps the whole text. "Application/JSON ;
    // charset=utf-8" is cut to "application/json " and loses its space below.
    std::string type = lower(contentType.substr(0, contentType.find(';')));
    type.erase(std::remove_if(type.begin(), type.end(),
                              [](unsigned char c) { return std::isspace(c) != 0; }),
               type.end());
    return type == "application/json";
}

// Content-Length as a number: digits only.
std::optional<uint64_t> lengthOf(const std::string& text)
{
    // Eighteen digits stay below 2^64, so stoull cannot overflow and throw; a sign or a space
    // fails here as well.
    if (text.empty() || text.size() > 18 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return std::nullopt;
    }
    return std::stoull(text);
}

}  // namespace

uint64_t largestBody(const std::string& path)
{
    return path == "/api/player/open" ? kLargestScenarioBody
           : path == kPanelOpening    ? kLargestPanelBody
                                      : kLargestBody;
}

bool changesSession(const std::string& method)
{
    // Whatever is not a read counts as a change, so a method added to checkRequest's list later
    // meets the origin and JSON rules by itself.
    return method != "GET" && method != "HEAD";
}

std::optional<Refusal> checkRequest(const RequestHeaders& request, int port)
{
    std::string here = "http://127.0.0.1:" + std::to_string(port);
    if (!isLoopbackHost(request.host, port)) {
        return Refusal{403, "the workbench answers only at 127.0.0.1 or localhost on port " +
                                std::to_string(port) + " (open " + here + "/), not at \"" +
                                request.host.substr(0, 100) + "\""};
    }
    if (request.method != "GET" && request.method != "HEAD" && request.method != "POST") {
        return Refusal{405,
                       "the workbench takes GET and POST, not " + request.method.substr(0, 20)};
    }
    if (!request.transferEncoding.empty()) {
        return Refusal{411,
                       "a request's body comes with its length (Content-Length), not in "
                       "chunks or encoded"};
    }
    if (request.method == "POST" && !request.hasContentLength && request.contentLength.empty()) {
        return Refusal{411, "a request's body comes with its length (Content-Length)"};
    }
    if (!request.contentLength.empty()) {
        std::optional<uint64_t> length = lengthOf(request.contentLength);
        if (!length) {
            return Refusal{400, "the request's Content-Length is not a number"};
        }
        uint64_t largest = largestBody(request.path);
        if (*length > largest) {
            // The limit itself tells which message fits. The scenario's names 64 KiB, not the
            // 394240 bytes compared, because escaping can make six bytes of one.
            return Refusal{
                413, largest == kLargestScenarioBody ? "a scenario to play is at most 64 KiB"
                     : largest == kLargestPanelBody
                         ? "a chosen panel's files are at most " +
                               std::to_string(kLargestPanelUpload) + " bytes together"
                         : "the request's body is over " + std::to_string(largest) + " bytes"};
        }
    }
    // No other site reads or changes anything here; the page itself may be
    // opened from anywhere, as by a link.
    std::string site = lower(request.fetchSite);
    // An empty header, "none" and "same-origin" pass. A browser may send a cross-site GET without
    // an Origin (for an image, say), which the origin test below would let through.
    bool fromElsewhere = site == "cross-site" || site == "same-site";
    if (fromElsewhere && (request.path.starts_with("/api/") || changesSession(request.method))) {
        return Refusal{403,
                       "the workbench's session is open to its own page only, not to "
                       "other sites"};
    }
    bool foreignOrigin =
        !request.origin.empty() && lower(request.origin) != "http://" + lower(request.host);
    if (foreignOrigin && request.path.starts_with("/api/") && !changesSession(request.method)) {
        return Refusal{403, "the workbench's session is open to its own page only (" + here +
                                "), not to " + request.origin.substr(0, 100)};
    }
    if (!request.upgrade.empty()) {
        return Refusal{400, "the workbench speaks no " + request.upgrade.substr(0, 20) +
                                ": its states come as Server-Sent Events from /api/stream"};
    }
    if (!changesSession(request.method)) {
        return std::nullopt;
    }
    if (foreignOrigin) {
        return Refusal{403, "changes come only from the workbench's own page (" + here +
                                "), not from " + request.origin.substr(0, 100)};
    }
    if (!isJson(request.contentType)) {
        return Refusal{415, "a change is asked for in JSON (Content-Type: application/json)"};
    }
    return std::nullopt;
}

}  // namespace host::serve
