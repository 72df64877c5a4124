// How every route of the workbench answers: JSON as it is, a refusal as
// {"ok":false,"error":".."} with its status, and each state pushed on the
// page's one event stream as an event of its kind.
#pragma once

#include "host/http/http_server.h"
#include "host/serve/page_actions.h"
#include "host/serve/repl_answers.h"
#include "host/serve/workbench.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace host::serve {

constexpr char kJson[] = "application/json; charset=utf-8";

// The page's one event stream: the flying session's states and the
// scenario player's. Each event's id names its kind and the state's
// version ("state-42", "player-7"), so that the page's stream worker tells
// them apart without reading the state; its data is the state, or what
// changed in it (JSON text holds no line break).
constexpr char kStreamPath[] = "/api/stream";
constexpr char kStateEvent[] = "state";
constexpr char kPlayerEvent[] = "player";
std::string streamEvent(const char* kind, uint64_t version, const std::string& page);
// A snapshot as the stream sends it once a stream holds the one before:
// only what changed ({"version","from","server","changes"},
// host/scenario/state_changes.h), or the page's state whole for the first.
std::string streamChanges(const char* kind, const Snapshot& snapshot);

// Names this server in each state it sends, the same for its lifetime, so
// that a page tells a new server's versions from an old one's.
const std::string& serverId();
void send(http::Response& response, const Answer& answer);
void refuse(http::Response& response, int status, const std::string& message);
http::Response refusal(int status, const std::string& message);
// An action's answer: {"ok","error" (when refused),"note" (when given),
// "version"}, the version of the page's state after the action: the state
// itself comes on the stream, which has brought it by the time the answer
// arrives, or soon after.
Answer stateAnswer(int status, const std::string& error, const std::string& note, uint64_t version);
// An action of the page at path: a POST whose body is a JSON object, any
// other body refused before the action sees it.
void postAction(http::Server& server, const char* path,
                std::function<Answer(const nlohmann::json&)> action);

// A table of an owner's actions by path, as each part of the workbench
// lists its own, each posted as above.
template <class Owner>
struct PostRoute {
    const char* path;
    Answer (Owner::*action)(const nlohmann::json&);
};
template <class Owner, size_t N>
void postActions(http::Server& server, Owner& owner, const PostRoute<Owner> (&routes)[N])
{
    for (const PostRoute<Owner>& route : routes) {
        postAction(server, route.path, [&owner, route](const nlohmann::json& body) {
            return (owner.*route.action)(body);
        });
    }
}

}  // namespace host::serve
