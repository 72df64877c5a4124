// The workbench's part of reload on save (reloader.h): what the page shows
// of the reloads, the whole output of the last build, and going back to the
// module before the last reload.
#include "host/serve/http_answers.h"
#include "host/serve/workbench.h"

namespace host::serve {

using nlohmann::json;

json Workbench::reloadState()
{
    if (!reloader_) {
        return json::object();  // composed before the reloader is made
    }
    json state = reloader_->status();
    std::lock_guard<std::mutex> guard(dataLock_);
    state["sessionCommands"] = sessionLog_.commands().size();
    state["sessionWhole"] = sessionLog_.whole();
    return state;
}

Answer Workbench::reload(const json& body)
{
    auto action = body.find("action");
    if (action == body.end() || *action != "previous") {
        return answer(400, "a reload takes {\"action\": \"previous\"}", {}, *driver_.snapshot());
    }
    {
        std::lock_guard<std::mutex> guard(dataLock_);
        running_ = false;
    }
    std::string error;
    if (!reloader_->previous(error)) {
        return answer(409, error, {}, *driver_.snapshot());
    }
    // The reload runs on the reloader's thread; the page follows it on the stream.
    return answer(200, {}, "going back to the previous module", *driver_.snapshot());
}

void Workbench::reloadRoutes(http::Server& server)
{
    server.get("/api/build-output", [this](const http::Request&, http::Response& response) {
        response.setContent(reloader_->buildOutput(), "text/plain; charset=utf-8");
    });
}

}  // namespace host::serve
