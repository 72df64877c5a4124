// How every route of the workbench answers: JSON as it is, a refusal as
// {"ok":false,"error":".."} with its status.
#pragma once

#include "host/serve/workbench.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <string>

namespace httplib {
struct Response;
class Server;
}  // namespace httplib

namespace host::serve {

// JSON goes out as it is: the library compresses a plain "application/json"
// answer for a browser that accepts brotli, at a cost of tens of
// milliseconds for a state that crosses the loopback in a fraction of one.
// With its charset named (JSON's own) the library leaves it alone.
constexpr char kJson[] = "application/json; charset=utf-8";

// How long a stream of states waits for news before it says it is still there.
constexpr std::chrono::seconds kStreamQuiet{15};

std::string jsonText(const nlohmann::json& value);
void send(httplib::Response& response, const Answer& answer);
void refuse(httplib::Response& response, int status, const std::string& message);
// An action's answer: {"ok","error" (when refused),"note" (when given),
// "state"}, the state being the page's after the action, as the stream
// carries it, so that the page shows the result without asking again.
Answer stateAnswer(int status, const std::string& error, const std::string& note,
                   const std::string& page);
// A text member of a request's body; empty when it is missing or not text.
std::string textField(const nlohmann::json& body, const char* name);
// An action of the page at path: a POST whose body is a JSON object, any
// other body refused before the action sees it.
void postAction(httplib::Server& server, const char* path,
                std::function<Answer(const nlohmann::json&)> action);

}  // namespace host::serve
