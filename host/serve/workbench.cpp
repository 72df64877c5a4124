// The workbench's own part between the host and the page: the host started
// with the set-up of a panel, and the page's state composed from each
// snapshot the driver publishes.
#include "host/serve/workbench.h"

#include "host/aircraft/simulator_names.h"
#include "host/serve/http_answers.h"
#include "host/serve/person_units.h"
#include "host/serve/workbench_facts.h"

#include <chrono>

namespace host::serve {

using nlohmann::json;

Workbench::Workbench(WorkbenchOptions options)
    : options_(std::move(options)),
      facts_(jsonText(workbenchFacts())),
      driver_(
          [this] {
              SessionDriver::Settings settings = options_.host;
              settings.setUp = kWorkbenchSetUp;
              settings.pageShowsSession = true;
              return settings;
          }(),
          [this](const Snapshot& snapshot) { return compose(snapshot); })
{
    reloader_ = std::make_unique<Reloader>(
        options_.reload, driver_,
        Reloader::Workbench{[this] {
                                // A session no longer kept starts afresh:
                                // the panel open opened again.
                                std::lock_guard<std::mutex> guard(dataLock_);
                                return sessionLog_.whole() ? sessionLog_.commands()
                                                           : panel_.commands;
                            },
                            [this] { driver_.republish(); }});
}

Workbench::~Workbench()
{
    stop();
}

bool Workbench::start(std::string& error)
{
    if (!reloader_->start(error)) {
        error = "reload on save: " + error +
                " (--source-dir names the source tree; --no-reload serves without watching)";
        return false;
    }
    driver_.start();
    driver_.waitStarted(std::chrono::milliseconds(options_.host.startLimit) +
                        std::chrono::seconds(5));
    std::shared_ptr<const Snapshot> now = driver_.snapshot();
    if (now->status != HostStatus::Ready) {
        error = "the workbench's host: " + now->message;
        return false;
    }
    return true;
}

std::string Workbench::moduleDir() const
{
    return reloader_->moduleDir();
}

void Workbench::interrupt()
{
    stopping_ = true;
    driver_.requestStop();
}

void Workbench::stop()
{
    stopping_ = true;
    // The driver first: a reload waiting on its restart then returns at once.
    driver_.stop();
    reloader_->stop();
}

json Workbench::compose(const Snapshot& snapshot)
{
    // Each picture by the version that first held it; one the host changed
    // in a small part names the picture that part is drawn over, and the
    // part, so that a page showing that one draws only the part.
    json pictures = json::object();
    for (const auto& [name, version] : snapshot.pictureVersions) {
        pictures[name] = {{"version", version}};
        auto change = snapshot.pictureChanges.find(name);
        if (change != snapshot.pictureChanges.end()) {
            pictures[name]["changedFrom"] = change->second.first;
            pictures[name]["change"] = change->second.second;
        }
    }
    json recording;
    json panel;
    bool running = false;
    {
        std::lock_guard<std::mutex> guard(dataLock_);
        running = running_;
        panel = panelState();
        recording = {{"on", recorder_.recording()},
                     {"commands", recorder_.commands()},
                     {"checkpoints", recorder_.checkpoints()},
                     {"full", recorder_.full()},
                     {"limit", recorder_.limit()}};
    }
    const json& session = *snapshot.session;
    json host = {{"status", statusName(snapshot.status)}, {"message", snapshot.message}};
    if (snapshot.status == HostStatus::Ended) {
        host["lastCommand"] = snapshot.lastCommand;
        host["errors"] = snapshot.errors;
    }
    return {{"version", snapshot.version},     {"server", serverId()},
            {"kind", options_.kind},           {"host", std::move(host)},
            {"reload", reloadState()},         {"variables", personVariables(session)},
            {"pictures", std::move(pictures)}, {"running", running},
            {"panel", std::move(panel)},       {"recording", std::move(recording)}};
}

}  // namespace host::serve
