// The rules every request meets before its route: only this machine's
// loopback names on the workbench's port, changes only as JSON from the
// page's own origin or from no page, nothing for other sites under /api/,
// and a body only with its length, up to the limit. One row a request.
#include "host/serve/request_rules.h"
#include "host/serve/panel_uploads.h"

#include <gtest/gtest.h>

namespace {

using host::serve::checkRequest;
using host::serve::RequestHeaders;

// The Host and Origin values below spell this port out, so they have to change together with it.
constexpr int kPort = 8098;

// A request as the page itself sends it, to be changed one header a row.
RequestHeaders fromPage(const char* method, const char* path)
{
    RequestHeaders request;
    request.method = method;
    request.path = path;
    request.host = "127.0.0.1:8098";
    // Compared as a std::string, because == on two char pointers would compare addresses. A GET
    // leaves the fields set here at their defaults, so the plain GET rows carry no Origin, length
    // or content type.
    if (std::string(method) == "POST") {
        request.origin = "http://127.0.0.1:8098";
        request.contentType = "application/json";
        // Just a declared length within the 4096 limit. The check is given headers and no body, so
        // nothing has to match it.
        request.contentLength = "31";
        request.fetchSite = "same-origin";
    }
    return request;
}

TEST(RequestRules, EachRequestIsAnsweredOrRefusedByItsHeadersAlone)
{
    struct Case {
        const char* what;
        RequestHeaders request;
        int status;  // 0: goes on to its route
        // A fragment looked for in the refusal's message, not the whole text; it is not used when
        // the request goes on.
        const char* message;
    };
    // The request comes in by value, so a row changes its own copy and the shared get and post
    // stay as they were for the rows after it.
    auto with = [](RequestHeaders request, auto change) {
        change(request);
        return request;
    };
    const RequestHeaders get = fromPage("GET", "/api/state");
    const RequestHeaders post = fromPage("POST", "/api/click");
    // Both baselines are accepted as they stand, so a refusal comes from the headers its row
    // changes. The limits are tested in pairs, 4096 accepted and 4097 refused. A length of twenty
    // nines is beyond 64 bits and gives 400 as not a number, where one that can be read but is too
    // large gives 413.
    const Case cases[] = {
        {"the page's state", get, 0, ""},
        {"the page's click", post, 0, ""},
        {"localhost", with(get, [](auto& r) { r.host = "localhost:8098"; }), 0, ""},
        {"LOCALHOST", with(get, [](auto& r) { r.host = "LOCALHOST:8098"; }), 0, ""},
        {"[::1], where nothing listens", with(get, [](auto& r) { r.host = "[::1]:8098"; }), 403,
         "127.0.0.1 or localhost"},
        {"a rebound name", with(get, [](auto& r) { r.host = "evil.example:8098"; }), 403,
         "not at \"evil.example:8098\""},
        {"a rebound name without port", with(get, [](auto& r) { r.host = "evil.example"; }), 403,
         "answers only at 127.0.0.1"},
        {"another port", with(get, [](auto& r) { r.host = "127.0.0.1:9000"; }), 403, "port 8098"},
        {"no port", with(get, [](auto& r) { r.host = "127.0.0.1"; }), 403, ""},
        {"no Host at all", with(get, [](auto& r) { r.host = ""; }), 403, ""},
        {"a name ending like one", with(get, [](auto& r) { r.host = "x.localhost:8098"; }), 403,
         ""},
        {"the page from a link elsewhere",
         with(fromPage("GET", "/"), [](auto& r) { r.fetchSite = "cross-site"; }), 0, ""},
        {"the state read from another site", with(get, [](auto& r) { r.fetchSite = "cross-site"; }),
         403, "its own page only"},
        {"the stream from a sibling site",
         with(fromPage("GET", "/api/stream"), [](auto& r) { r.fetchSite = "same-site"; }), 403, ""},
        {"the state read with another origin",
         with(get, [](auto& r) { r.origin = "http://evil.example"; }), 403, "its own page only"},
        {"the stream opened from another origin",
         with(fromPage("GET", "/api/stream"), [](auto& r) { r.origin = "http://evil.example"; }),
         403, "not to http://evil.example"},
        {"the page itself, with an Origin",
         with(fromPage("GET", "/"), [](auto& r) { r.origin = "http://evil.example"; }), 0, ""},
        {"a WebSocket to the stream",
         with(fromPage("GET", "/api/stream"), [](auto& r) { r.upgrade = "websocket"; }), 400,
         "no websocket"},
        {"a WebSocket from another origin",
         with(fromPage("GET", "/api/stream"),
              [](auto& r) {
                  // Two rules are broken at once. The answer is 403 and not the 400 of the row
                  // above, so the origin is judged before the upgrade.
                  r.upgrade = "websocket";
                  r.origin = "http://evil.example";
              }),
         403, ""},
        {"a click with no length", with(post, [](auto& r) { r.contentLength.clear(); }), 411,
         "Content-Length"},
        {"a click from another origin",
         with(post, [](auto& r) { r.origin = "http://evil.example"; }), 403,
         "not from http://evil.example"},
        {"a click from a page on localhost",
         with(post, [](auto& r) { r.origin = "http://localhost:8098"; }), 403, ""},
        {"a click from localhost's own page",
         with(post,
              [](auto& r) {
                  r.host = "localhost:8098";
                  r.origin = "http://localhost:8098";
              }),
         0, ""},
        {"a click from a sandboxed page", with(post, [](auto& r) { r.origin = "null"; }), 403, ""},
        {"a click by curl: no Origin",
         with(post,
              [](auto& r) {
                  // Both headers go, as curl sends neither by itself. A missing Origin counts as
                  // no page at all, unlike the "null" of the row above, which is refused.
                  r.origin.clear();
                  r.fetchSite.clear();
              }),
         0, ""},
        {"a form's click", with(post, [](auto& r) { r.contentType = "text/plain"; }), 415,
         "application/json"},
        {"an encoded form's click",
         with(post, [](auto& r) { r.contentType = "application/x-www-form-urlencoded"; }), 415, ""},
        {"JSON with a charset",
         with(post, [](auto& r) { r.contentType = "application/json; charset=utf-8"; }), 0, ""},
        {"a click from another site by form",
         with(post,
              [](auto& r) {
                  // The content type alone would give 415. The expected 403 shows that where a
                  // request comes from is judged before what it carries.
                  r.origin = "http://evil.example";
                  r.contentType = "text/plain";
                  r.fetchSite = "cross-site";
              }),
         403, ""},
        {"a body of the limit", with(post, [](auto& r) { r.contentLength = "4096"; }), 0, ""},
        {"a body over the limit", with(post, [](auto& r) { r.contentLength = "4097"; }), 413,
         "over 4096 bytes"},
        {"a scenario to play, as large as it may be",
         with(post,
              [](auto& r) {
                  // The path picks the limit: this one takes far more than the 4096 bytes a click
                  // may have. The length comes from the constant, so the row follows it if the
                  // limit moves.
                  r.path = "/api/player/open";
                  r.contentLength = std::to_string(host::serve::kLargestScenarioBody);
              }),
         0, ""},
        {"a scenario to play over its limit",
         with(post,
              [](auto& r) {
                  r.path = "/api/player/open";
                  // One byte more is the first length refused, which pins the comparison as "at
                  // most". The expected message names 64 KiB in words and does not follow the
                  // constant.
                  r.contentLength = std::to_string(host::serve::kLargestScenarioBody + 1);
              }),
         413, "a scenario to play is at most 64 KiB"},
        {"a chosen panel's files, as large as they may be",
         with(post,
              [](auto& r) {
                  r.path = host::serve::kPanelOpening;
                  // The largest of the limits, for files sent together. The next row's message
                  // gives it in bytes: 8388608 is 8 * 1024 * 1024.
                  r.contentLength = std::to_string(host::serve::kLargestPanelBody);
              }),
         0, ""},
        {"a chosen panel's files over their limit",
         with(post,
              [](auto& r) {
                  r.path = host::serve::kPanelOpening;
                  r.contentLength = std::to_string(host::serve::kLargestPanelBody + 1);
              }),
         413, "a chosen panel's files are at most 8388608 bytes together"},
        {"a click on the screen as large as a panel",
         with(post,
              [](auto& r) {
                  // The large limit belongs to the opening path alone. A click on the panel's
                  // screen is held to 4096 bytes like other commands, so 4097 is already too much.
                  r.path = "/api/panel/click";
                  r.contentLength = "4097";
              }),
         413, "over 4096 bytes"},
        {"a step as large as a scenario",
         with(post,
              [](auto& r) {
                  // The same for the player: a rule that matched everything under /api/player/
                  // would let this step through with the scenario's limit.
                  r.path = "/api/player/step";
                  r.contentLength = "4097";
              }),
         413, "over 4096 bytes"},
        {"a huge length", with(post, [](auto& r) { r.contentLength = "99999999999999999999"; }),
         400, "not a number"},
        {"a length that is no number", with(post, [](auto& r) { r.contentLength = "-1"; }), 400,
         ""},
        {"a chunked body",
         with(post,
              [](auto& r) {
                  // A chunked body has no declared length to hold against a limit. The row after
                  // this one keeps its length and is refused with 411 too, so the transfer
                  // encoding is enough by itself.
                  r.contentLength.clear();
                  r.transferEncoding = "chunked";
              }),
         411, "Content-Length"},
        {"a chunked body with a length too",
         with(post, [](auto& r) { r.transferEncoding = "chunked"; }), 411, ""},
        {"a chunked GET", with(get, [](auto& r) { r.transferEncoding = "chunked"; }), 411, ""},
        {"an encoded body", with(post, [](auto& r) { r.transferEncoding = "gzip, chunked"; }), 411,
         ""},
        {"a GET with a long body", with(get, [](auto& r) { r.contentLength = "50000000"; }), 413,
         ""},
        {"PUT", with(post, [](auto& r) { r.method = "PUT"; }), 405, "not PUT"},
        {"a preflight", with(post, [](auto& r) { r.method = "OPTIONS"; }), 405, ""},
    };
    for (const Case& test : cases) {
        // A plain function call with no server or socket, so the verdict depends on the headers
        // and the port passed in.
        std::optional<host::serve::Refusal> refused = checkRequest(test.request, kPort);
        // No refusal is read as 0, the table's mark for a request that goes on. EXPECT and not
        // ASSERT, so one wrong row does not hide the others.
        EXPECT_EQ(refused ? refused->status : 0, test.status) << test.what;
        // Also keeps an empty optional from being dereferenced when a request that should be
        // refused is let through.
        if (refused) {
            EXPECT_NE(refused->message.find(test.message), std::string::npos)
                << test.what << ": " << refused->message;
        }
    }
}

TEST(RequestRules, OnPort80ABrowserLeavesThePortOut)
{
    RequestHeaders request = fromPage("GET", "/api/state");
    // Browsers omit the port from Host when it is the scheme's default, which for http is 80.
    request.host = "localhost";
    EXPECT_FALSE(checkRequest(request, 80));
    // The same request fails on another port, because a Host without a port stands for 80 and not
    // for whichever port is in use.
    EXPECT_TRUE(checkRequest(request, 8098));
}

}  // namespace
