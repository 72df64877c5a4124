// How the driver starts its host (session_driver.h): the first start, each
// restart asked for, the set-up and the job after it, and what was asked to
// run once the host has started, which a start that fails drops.
#include "host/serve/session_driver.h"

#include "host/serve/repl_answers.h"
#include "host/serve/session_line.h"

#include <algorithm>
#include <utility>

namespace host::serve {

using driving::kStopGraceMilliseconds;
using nlohmann::json;

bool SessionDriver::restart(std::chrono::milliseconds limit, std::function<void()> whenStarted,
                            std::optional<Launch> next)
{
    std::unique_lock<std::mutex> guard(lock_);
    uint64_t mine = ++restartsAsked_;
    uint64_t hook = 0;
    if (whenStarted) {
        hook = nextHook_++;
        whenStarted_.push_back(Hook{hook, std::move(whenStarted)});
    }
    if (next) {
        nextLaunch_ = std::move(next);
    }
    restartWanted_ = true;
    changed_.notify_all();
    bool served =
        changed_.wait_for(guard, limit, [&] { return restartsServed_ >= mine || stopping_; });
    if (served && !stopping_) {
        return true;
    }
    // Given up on: what it asked to run afterwards never runs, unless it
    // already has (the start came at the last moment).
    auto withdraw = [hook](std::vector<Hook>& hooks) {
        return std::erase_if(hooks, [hook](const Hook& held) { return held.id == hook; }) != 0;
    };
    bool withdrawn = hook == 0 || withdraw(whenStarted_) || withdraw(launching_);
    return !withdrawn && !stopping_;
}

bool SessionDriver::waitStarted(std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, limit, [&] { return launched_ >= 1 || stopping_; }) &&
           !stopping_;
}

void SessionDriver::startHost(const std::function<void(HostLine&)>& afterSetUp)
{
    uint64_t covers = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        covers = restartsAsked_;
        launching_ = std::exchange(whenStarted_, {});
    }
    Launched outcome = launch(afterSetUp);
    std::unique_lock<std::mutex> guard(lock_);
    if (outcome == Launched::Overtaken) {
        // The start asked for meanwhile answers these too.
        whenStarted_.insert(whenStarted_.begin(), launching_.begin(), launching_.end());
        launching_.clear();
        return;
    }
    // What was asked to run once the host has started runs only if it has,
    // and while no one can withdraw it: a start that failed drops it.
    bool ready = outcome == Launched::Started && snapshot_->status == HostStatus::Ready &&
                 !restartWanted_ && !stopping_;
    bool ran = ready && !launching_.empty();
    if (ready) {
        for (const Hook& hook : launching_) {
            hook.run();
        }
    }
    launching_.clear();
    if (ran) {
        guard.unlock();
        republish();
        guard.lock();
    }
    restartsServed_ = std::max(restartsServed_, covers);
    ++launched_;
    guard.unlock();
    changed_.notify_all();
}

SessionDriver::Launched SessionDriver::launch(const std::function<void(HostLine&)>& afterSetUp)
{
    // A new host numbers its pictures afresh, and has no session until it
    // says what it holds: the last host's is not shown as this one's.
    heldSession_.reset();
    spareSession_.reset();
    publishWith([](Snapshot& next) {
        next.status = HostStatus::Starting;
        next.message = "starting";
        next.session = std::make_shared<const json>(json::object());
        next.sessionNumber = 0;
        next.sessionChanges = std::make_shared<const json>(json{{"=", json::object()}});
        next.pictures.clear();
        next.pictureVersions.clear();
        next.pictureChanges.clear();
    });
    std::string error;
    if (!child_.start(error)) {
        publish(HostStatus::Ended, "it does not start: " + error);
        return Launched::Failed;
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        hostId_ = child_.id();
        lastSent_.clear();
    }
    Line line(*this, true);
    for (const std::string& command : setUp_) {
        std::optional<json> answer = line.ask(command);
        if (!answer) {
            // Ended (and published so), or a restart was asked for: the
            // start that follows finishes instead.
            return child_.ended().empty() ? Launched::Overtaken : Launched::Failed;
        }
        if (!answer->value("ok", false)) {
            child_.stop(kStopGraceMilliseconds);
            std::string why = failuresOf(*answer);
            publish(HostStatus::Ended, "the gauges do not start: \"" + command +
                                           "\" failed: " + (why.empty() ? "it failed" : why));
            return Launched::Failed;
        }
    }
    std::optional<json> state;
    if (afterSetUp) {
        Line job(*this, false);
        afterSetUp(job);
        if (!child_.ended().empty()) {
            return Launched::Failed;
        }
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (restartWanted_ || stopping_) {
                return Launched::Overtaken;
            }
        }
        state = job.takeReport();
    }
    if (!state || !takeState(std::move(*state))) {
        refreshState(!!state);
    }
    return child_.ended().empty() ? Launched::Started : Launched::Failed;
}

void SessionDriver::doRestart()
{
    std::optional<Launch> next;
    {
        std::lock_guard<std::mutex> guard(lock_);
        next = std::exchange(nextLaunch_, std::nullopt);
    }
    failQueued(Refusal{503, "the host was restarted"});
    publish(HostStatus::Starting, "restarting");
    child_.stop(kStopGraceMilliseconds);
    if (next) {
        if (!next->command.empty()) {
            child_.setCommandLine(std::move(next->command));
        }
        if (next->setUp) {
            setUp_ = std::move(*next->setUp);
        }
        startHost(next->afterSetUp);
    } else {
        startHost();
    }
}

}  // namespace host::serve
