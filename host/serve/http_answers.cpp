/*
 * Turns results into HTTP responses and event-stream text. A posted action passes through
 * postAction, which parses the body, calls the action and gives its Answer to send; a body that
 * does not fit goes to refuse, which ends in send as well, so status, timing header and content
 * type are set in one place. The stream functions only build text and send nothing themselves.
 */
#include "host/serve/http_answers.h"

#include <chrono>

namespace host::serve {

std::string streamEvent(const char* kind, uint64_t version, const std::string& page)
{
    // The blank line ends the event; a line break inside the page text would cut its data short.
    return std::string("id: ") + kind + "-" + std::to_string(version) + "\ndata: " + page + "\n\n";
}

std::string streamChanges(const char* kind, const Snapshot& snapshot)
{
    return streamEvent(kind, snapshot.version,
                       snapshot.changes.empty() ? snapshot.pageText() : snapshot.changes);
}

const std::string& serverId()
{
    // Taken from the clock at the first call, then kept.
    static const std::string id =
        std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
    return id;
}

void send(http::Response& response, const Answer& answer)
{
    response.status = answer.status;
    if (!answer.timing.empty()) {
        response.headers.emplace_back("Server-Timing", answer.timing);
    }
    response.setContent(answer.body, kJson);
}

void refuse(http::Response& response, int status, const std::string& message)
{
    send(response, Answer{status, jsonText(nlohmann::json{{"ok", false}, {"error", message}}), {}});
}

http::Response refusal(int status, const std::string& message)
{
    http::Response response;
    refuse(response, status, message);
    return response;
}

Answer stateAnswer(int status, const std::string& error, const std::string& note, uint64_t version)
{
    // An empty error means success: error "x" at version 7 gives
    // {"ok":false,"error":"x","version":7}.
    std::string head = "{\"ok\":" + std::string(error.empty() ? "true" : "false");
    if (!error.empty()) {
        head += ",\"error\":" + jsonText(nlohmann::json(error));
    }
    if (!note.empty()) {
        head += ",\"note\":" + jsonText(nlohmann::json(note));
    }
    return Answer{status, head + ",\"version\":" + std::to_string(version) + "}", {}};
}

void postAction(http::Server& server, const char* path,
                std::function<Answer(const nlohmann::json&)> action)
{
    server.post(
        path, [action = std::move(action)](const http::Request& request, http::Response& response) {
            // With exceptions switched off, malformed text comes back as a discarded value, which
            // the next test catches.
            nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
            if (body.is_discarded() || !body.is_object()) {
                refuse(response, 400, "the request's body is not a JSON object");
                return;
            }
            send(response, action(body));
        });
}

}  // namespace host::serve
