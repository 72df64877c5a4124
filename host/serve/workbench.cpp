#include "host/serve/workbench.h"

#include "host/scenario/scenario_words.h"
#include "host/serve/person_units.h"
#include "host/serve/recorder.h"
#include "mcp/nd_link_block.h"
#include "platform/child_process.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

namespace host::serve {

namespace {

using nlohmann::json;

// What a fresh session runs: both gauges on one panel.
const std::vector<std::string> kSetUp = {"load mcp", "install", "load fmc", "install", "update"};

constexpr size_t kLargestBody = 4096;
constexpr double kTickSeconds = 0.25;  // of wall time, while the clock runs

struct StaticFile {
    const char* path;
    const char* file;
    const char* type;
};

const StaticFile kPageFiles[] = {
    {"/", "index.html", "text/html; charset=utf-8"},
    {"/index.html", "index.html", "text/html; charset=utf-8"},
    {"/workbench.css", "workbench.css", "text/css; charset=utf-8"},
    {"/workbench.js", "workbench.js", "text/javascript; charset=utf-8"},
};

// A request the workbench refuses: its status and message.
struct Refusal {
    int status;
    std::string message;
};

class Workbench {
public:
    Workbench(std::unique_ptr<Session> session, const WorkbenchOptions& options)
        : session_(std::move(session)), options_(options)
    {
    }

    void routes(httplib::Server& server);
    bool setUp(std::string& error);
    void tick();
    void stopTicking() { ticking_ = false; }
    bool ticking() const { return ticking_; }

private:
    // Runs commands in order; the first that fails stops the rest and refuses.
    std::optional<Refusal> run(const std::vector<std::string>& lines, bool record = true);
    json state();
    json personVariablesJson(const json& variables);
    std::optional<Refusal> click(const json& body);
    std::optional<Refusal> setVariable(const json& body);
    std::optional<Refusal> writeBlock(const json& body);
    std::optional<Refusal> time(const json& body);
    std::optional<Refusal> record(const json& body);
    std::optional<Refusal> restart();
    bool knownGauge(const std::string& name);

    std::mutex lock_;
    std::unique_ptr<Session> session_;
    WorkbenchOptions options_;
    Recorder recorder_;
    json lastState_;
    bool running_ = false;
    std::atomic<bool> ticking_{true};
};

json answerOf(const std::optional<Refusal>& refusal)
{
    return refusal ? json{{"ok", false}, {"error", refusal->message}} : json{{"ok", true}};
}

std::optional<Refusal> Workbench::run(const std::vector<std::string>& lines, bool record)
{
    std::string ended = session_->ended();
    if (!ended.empty()) {
        return Refusal{503, "the host has ended (" + ended + "): restart it"};
    }
    for (const std::string& line : lines) {
        std::optional<json> answer = session_->ask(line);
        if (!answer) {
            return Refusal{503, "the host has ended (" + session_->ended() + "): restart it"};
        }
        if (!answer->value("ok", false)) {
            std::string message;
            for (const auto& failure : (*answer)["failures"]) {
                message += (message.empty() ? "" : "; ") + failure.get<std::string>();
            }
            // A fault the gauges made is the gauges', not the request's: the
            // command ran, and the log shows it.
            if ((*answer)["faults"].size() == (*answer)["failures"].size() && !message.empty()) {
                continue;
            }
            return Refusal{400, message};
        }
    }
    if (record) {
        recorder_.add(lines);
    }
    return std::nullopt;
}

json Workbench::state()
{
    std::optional<json> answer = session_->ended().empty() ? session_->ask("state") : std::nullopt;
    if (answer && answer->contains("state") && (*answer)["state"].is_object()) {
        lastState_ = (*answer)["state"];
    }
    return lastState_.is_object() ? lastState_ : json::object();
}

bool Workbench::knownGauge(const std::string& name)
{
    if (!lastState_.is_object()) {
        return false;
    }
    for (const auto& gauge : lastState_.value("gauges", json::array())) {
        if (!gauge.is_object()) {
            continue;
        }
        if (gauge.value("name", std::string()) == name && gauge.value("installed", false)) {
            return true;
        }
    }
    return false;
}

json Workbench::personVariablesJson(const json& variables)
{
    json list = json::array();
    for (const VariableInfo& variable : namedVariables()) {
        const json& value = variables.is_object() && variables.contains(variable.name)
                                ? variables[variable.name]
                                : json();
        list.push_back({{"name", variable.name},
                        {"label", variable.label},
                        {"group", variable.group},
                        {"flag", variable.unit == PersonUnit::Flag},
                        {"text", value.is_number() ? personText(variable, value.get<double>())
                                                   : std::string()}});
    }
    return list;
}

std::string textField(const json& body, const char* name)
{
    return body.contains(name) && body[name].is_string() ? body[name].get<std::string>()
                                                         : std::string();
}

std::optional<Refusal> Workbench::click(const json& body)
{
    std::string gauge = textField(body, "gauge");
    state();
    if (!knownGauge(gauge)) {
        return Refusal{400, "no installed gauge named \"" + gauge + "\""};
    }
    std::string target;
    if (body.contains("area") && body["area"].is_string()) {
        std::string area = body["area"].get<std::string>();
        if (area.empty() || area.size() > 64 || area.find_first_of(" \t\"#") != std::string::npos) {
            return Refusal{400, "an area is a name or a number, not \"" + area + "\""};
        }
        target = area;
    } else if (body.contains("x") && body["x"].is_number_integer() && body.contains("y") &&
               body["y"].is_number_integer()) {
        int64_t x = body["x"].get<int64_t>();
        int64_t y = body["y"].get<int64_t>();
        if (x < 0 || y < 0 || x > 100000 || y > 100000) {
            return Refusal{400, "a click lies inside the picture, in its pixels"};
        }
        target = std::to_string(x) + " " + std::to_string(y);
    } else {
        return Refusal{400, "a click names an \"area\" or gives whole \"x\" and \"y\""};
    }
    return run({"gauge " + gauge, "click " + target, "update"});
}

std::optional<Refusal> Workbench::setVariable(const json& body)
{
    std::string name = textField(body, "name");
    const VariableInfo* variable = findNamedVariable(name);
    if (variable == nullptr) {
        return Refusal{400, "no variable \"" + name + "\""};
    }
    std::string error;
    std::optional<std::string> value = scenarioValue(*variable, textField(body, "value"), error);
    if (!value) {
        return Refusal{400, error};
    }
    return run({"set " + name + " " + *value, "update"});
}

// The page writes the block in slots of a field's length: the three fields
// and the bytes around them, which belong to no one.
std::optional<Refusal> Workbench::writeBlock(const json& body)
{
    const std::string slots = "0, 10, 20, 30, 40 or 50";
    static_assert(kNdLinkBlockSize % kNdLinkFieldLength == 0 && kNdLinkFieldLength == 10);
    if (!body.contains("offset") || !body["offset"].is_number_integer()) {
        return Refusal{400, "a block write gives its field's \"offset\": " + slots};
    }
    int64_t offset = body["offset"].get<int64_t>();
    std::string text = textField(body, "text");
    if (offset < 0 || offset >= kNdLinkBlockSize || offset % kNdLinkFieldLength != 0) {
        return Refusal{400,
                       "the block's fields start at " + slots + ", not " + std::to_string(offset)};
    }
    if (text.size() >= kNdLinkFieldLength) {
        return Refusal{400, "a field holds nine characters and its NUL, not \"" + text + "\""};
    }
    for (unsigned char c : text) {
        if (c < 0x20 || c > 0x7E) {
            return Refusal{400, "a field holds printable ASCII characters only"};
        }
    }
    // A whole field, as the navigation display writes one: the text and NULs.
    text.resize(kNdLinkFieldLength, '\0');
    // The panel reads the block back after it refreshes its elements: the
    // second pass shows what the first one read, as the next frame would.
    return run(
        {"write block " + std::to_string(offset) + " " + quoteText(text), "update", "update"});
}

std::optional<Refusal> Workbench::time(const json& body)
{
    if (body.contains("running") && body["running"].is_boolean()) {
        running_ = body["running"].get<bool>();
        return std::nullopt;
    }
    if (body.contains("advance") && body["advance"].is_number()) {
        double seconds = body["advance"].get<double>();
        if (!(seconds > 0 && seconds <= 3600)) {
            return Refusal{400, "time advances by more than 0 and at most 3600 seconds"};
        }
        char line[64];
        std::snprintf(line, sizeof line, "run %.17g", seconds);
        return run({line});
    }
    return Refusal{400, "time takes {\"running\": true|false} or {\"advance\": seconds}"};
}

void Workbench::tick()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!running_ || !session_->ended().empty()) {
        return;
    }
    json variables = lastState_.value("variables", json::object());
    double rate = variables.value("simulation-rate", 1.0);
    if (!(rate >= 0.25 && rate <= 128)) {
        rate = 1;
    }
    char line[96];
    double step = kTickSeconds * rate;
    std::snprintf(line, sizeof line, "run %.17g every %.17g", step, step);
    if (run({line})) {
        running_ = false;
    }
    state();
}

std::optional<Refusal> Workbench::record(const json& body)
{
    std::string action = textField(body, "action");
    if (action == "start") {
        // A recording starts from a fresh panel, so that it replays from the
        // load state of every gauge.
        std::optional<Refusal> refused = restart();
        if (!refused) {
            recorder_.start(kSetUp);
        }
        return refused;
    }
    if (action == "checkpoint") {
        if (!recorder_.recording()) {
            return Refusal{409, "nothing is being recorded"};
        }
        recorder_.checkpoint(state());
        return std::nullopt;
    }
    if (action == "stop") {
        recorder_.stop();
        return std::nullopt;
    }
    return Refusal{
        400, "the recorder takes \"start\", \"checkpoint\" or \"stop\", not \"" + action + "\""};
}

std::optional<Refusal> Workbench::restart()
{
    std::string error;
    running_ = false;
    if (!session_->restart(error)) {
        return Refusal{503, "cannot restart the host: " + error};
    }
    return run(kSetUp, false);
}

bool Workbench::setUp(std::string& error)
{
    std::lock_guard<std::mutex> guard(lock_);
    std::optional<Refusal> refused = run(kSetUp, false);
    if (refused) {
        error = refused->message;
        return false;
    }
    state();
    return true;
}

void refuse(httplib::Response& response, const Refusal& refusal)
{
    response.status = refusal.status;
    response.set_content(json{{"ok", false}, {"error", refusal.message}}.dump(),
                         "application/json");
}

void Workbench::routes(httplib::Server& server)
{
    for (const StaticFile& page : kPageFiles) {
        server.Get(page.path, [this, page](const httplib::Request&, httplib::Response& response) {
            std::ifstream file(options_.webDir + "/" + page.file, std::ios::binary);
            if (!file) {
                refuse(response, Refusal{500, std::string("the page's file ") + page.file +
                                                  " is missing from " + options_.webDir});
                return;
            }
            std::ostringstream text;
            text << file.rdbuf();
            response.set_header("Cache-Control", "no-store");
            response.set_content(text.str(), page.type);
        });
    }
    server.Get("/api/state", [this](const httplib::Request&, httplib::Response& response) {
        std::lock_guard<std::mutex> guard(lock_);
        json session = state();
        json answer = {{"session", session},
                       {"variables", personVariablesJson(session.value("variables", json()))},
                       {"running", running_},
                       {"kind", session_->kind()},
                       {"ended", session_->ended()},
                       {"recording",
                        {{"on", recorder_.recording()},
                         {"commands", recorder_.commands()},
                         {"checkpoints", recorder_.checkpoints()}}}};
        response.set_header("Cache-Control", "no-store");
        response.set_content(answer.dump(), "application/json");
    });
    server.Get(R"(/api/picture/([a-z0-9-]+)\.png)",
               [this](const httplib::Request& request, httplib::Response& response) {
                   std::lock_guard<std::mutex> guard(lock_);
                   std::string gauge = request.matches[1];
                   // Only a session that draws from its reported state needs it.
                   json session = session_->drawsFromState() ? state() : lastState_;
                   std::vector<unsigned char> png;
                   std::string error;
                   if (!knownGauge(gauge)) {
                       refuse(response, Refusal{404, "no installed gauge named \"" + gauge + "\""});
                   } else if (!session_->picture(gauge, session, png, error)) {
                       refuse(response, Refusal{500, error});
                   } else {
                       response.set_header("Cache-Control", "no-store");
                       response.set_content(std::string(png.begin(), png.end()), "image/png");
                   }
               });
    server.Get("/api/recording.scn", [this](const httplib::Request&, httplib::Response& response) {
        std::lock_guard<std::mutex> guard(lock_);
        if (recorder_.commands() == 0) {
            refuse(response, Refusal{409, "nothing has been recorded"});
            return;
        }
        response.set_header("Content-Disposition", "attachment; filename=\"workbench.scn\"");
        response.set_content(recorder_.scenario(), "text/plain; charset=utf-8");
    });

    using Action = std::optional<Refusal> (Workbench::*)(const json&);
    struct Post {
        const char* path;
        Action action;
    };
    static const Post kPosts[] = {
        {"/api/click", &Workbench::click},      {"/api/variable", &Workbench::setVariable},
        {"/api/block", &Workbench::writeBlock}, {"/api/time", &Workbench::time},
        {"/api/record", &Workbench::record},
    };
    for (const Post& post : kPosts) {
        server.Post(
            post.path, [this, post](const httplib::Request& request, httplib::Response& response) {
                json body = json::parse(request.body, nullptr, false);
                if (body.is_discarded() || !body.is_object()) {
                    refuse(response, Refusal{400, "the request's body is not a JSON object"});
                    return;
                }
                std::lock_guard<std::mutex> guard(lock_);
                std::optional<Refusal> refused = (this->*post.action)(body);
                if (refused) {
                    refuse(response, *refused);
                    return;
                }
                response.set_content(json{{"ok", true}}.dump(), "application/json");
            });
    }
    server.Post("/api/restart", [this](const httplib::Request&, httplib::Response& response) {
        std::lock_guard<std::mutex> guard(lock_);
        recorder_.stop();
        std::optional<Refusal> refused = restart();
        if (refused) {
            refuse(response, *refused);
        } else {
            state();
            response.set_content(answerOf(refused).dump(), "application/json");
        }
    });
    server.set_payload_max_length(kLargestBody);
    server.set_error_handler([](const httplib::Request& request, httplib::Response& response) {
        if (!response.body.empty()) {
            return;
        }
        std::string message = response.status == 404   ? "no such page: " + request.path
                              : response.status == 413 ? "the request's body is over " +
                                                             std::to_string(kLargestBody) + " bytes"
                                                       : "the request was refused";
        response.set_content(json{{"ok", false}, {"error", message}}.dump(), "application/json");
    });
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr failure) {
            std::string why = "unknown";
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& exception) {
                why = exception.what();
            } catch (...) {
            }
            refuse(response, Refusal{500, "the workbench failed on this request: " + why});
        });
}

}  // namespace

int serveWorkbench(std::unique_ptr<Session> session, const WorkbenchOptions& options)
{
    holdInterrupts();
    Workbench workbench(std::move(session), options);
    httplib::Server server;
    // Address reuse for a quick restart, but not port sharing, which the
    // library's default asks for: a second workbench on a busy port would
    // otherwise start without a word and take half the requests.
    server.set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    workbench.routes(server);
    if (!server.bind_to_port("127.0.0.1", options.port)) {
        std::cerr << "zeltra-host serve: cannot listen on 127.0.0.1 port " << options.port
                  << " (is it busy?); choose another with --port N\n";
        return 1;
    }
    // The port first: a busy one stops the workbench before it touches anything.
    std::string error;
    if (!workbench.setUp(error)) {
        std::cerr << "zeltra-host serve: the gauges do not start: " << error << "\n";
        return 1;
    }
    std::cout << "Workbench: http://127.0.0.1:" << options.port << "/  (Ctrl-C stops it)"
              << std::endl;
    std::thread listener([&server] { server.listen_after_bind(); });
    std::thread clock([&workbench] {
        auto next = std::chrono::steady_clock::now();
        while (workbench.ticking()) {
            next += std::chrono::milliseconds(static_cast<int>(kTickSeconds * 1000));
            std::this_thread::sleep_until(next);
            workbench.tick();
        }
    });
    waitForInterrupt();
    server.stop();
    listener.join();
    workbench.stopTicking();
    clock.join();
    std::cout << "Workbench stopped." << std::endl;
    return 0;
}

}  // namespace host::serve
