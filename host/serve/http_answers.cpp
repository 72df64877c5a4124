#include "host/serve/http_answers.h"

#include <httplib.h>

namespace host::serve {

std::string jsonText(const nlohmann::json& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void send(httplib::Response& response, const Answer& answer)
{
    response.status = answer.status;
    if (!answer.timing.empty()) {
        response.set_header("Server-Timing", answer.timing);
    }
    response.set_content(answer.body, kJson);
}

void refuse(httplib::Response& response, int status, const std::string& message)
{
    send(response, Answer{status, jsonText(nlohmann::json{{"ok", false}, {"error", message}}), {}});
}

}  // namespace host::serve
