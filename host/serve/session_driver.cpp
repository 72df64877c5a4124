// The driver's thread and its queue of jobs, and the snapshots it
// publishes. How it starts its host is session_starts.cpp's; its
// conversation with the host, session_line.h's.
#include "host/serve/session_driver.h"

#include "host/render/png_reader.h"
#include "host/scenario/repl_session.h"
#include "host/serve/repl_answers.h"
#include "host/serve/session_line.h"
#include "host/system/file_access.h"

#include <utility>

namespace host::serve {

using driving::Clock;
using driving::kStopGraceMilliseconds;
using driving::seconds;
using nlohmann::json;

namespace {

// How often an idle driver checks that the host still runs.
constexpr auto kIdleLook = std::chrono::milliseconds(250);

// A picture the host wrote, or null: only a regular file, up to the
// largest picture the host writes.
std::shared_ptr<const std::string> readPicture(const std::string& path)
{
    std::string bytes;
    std::string error;
    if (!readRegularFile(path, kLargestHostPng, bytes, error)) {
        return nullptr;
    }
    return std::make_shared<const std::string>(std::move(bytes));
}

}  // namespace

Refusal refusalFor(HostStatus status, const std::string& message)
{
    switch (status) {
    case HostStatus::Ended:
        return Refusal{503, "the host has stopped (" + message + "): restart it"};
    case HostStatus::NotAnswering:
        return Refusal{503, "the host is not answering (" + message + "): restart it"};
    case HostStatus::Starting:
        return Refusal{503, "the host is starting: try again in a moment"};
    case HostStatus::Busy:
    case HostStatus::Ready:
        break;
    }
    return Refusal{503, "the host is busy: try again when it has answered"};
}

const char* statusName(HostStatus status)
{
    switch (status) {
    case HostStatus::Starting:
        return "starting";
    case HostStatus::Ready:
        return "ready";
    case HostStatus::Busy:
        return "busy";
    case HostStatus::NotAnswering:
        return "not-answering";
    case HostStatus::Ended:
        return "ended";
    }
    return "ended";
}

class SessionDriver::Ticket {
public:
    Job job;
    bool coalescing = false;
    bool started = false;
    bool done = false;
    JobResult result;
    std::shared_ptr<const Snapshot> after;
};

SessionDriver::SessionDriver(Settings settings, std::function<std::string(const Snapshot&)> compose)
    : settings_(std::move(settings)),
      compose_(std::move(compose)),
      child_(settings_.command, settings_.environment),
      setUp_(settings_.setUp),
      snapshot_(std::make_shared<Snapshot>())
{
}

SessionDriver::~SessionDriver()
{
    stop();
}

void SessionDriver::start()
{
    publish(HostStatus::Starting, "starting");
    thread_ = std::thread([this] { run(); });
}

void SessionDriver::requestStop()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
}

void SessionDriver::stop()
{
    requestStop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool SessionDriver::stopping() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return stopping_;
}

int SessionDriver::hostId() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return hostId_;
}

std::shared_ptr<const Snapshot> SessionDriver::snapshot() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return snapshot_;
}

std::shared_ptr<const Snapshot> SessionDriver::waitNewer(uint64_t version,
                                                         std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait_for(guard, limit, [&] { return snapshot_->version > version || stopping_; });
    return snapshot_;
}

void SessionDriver::publishWith(const std::function<void(Snapshot&)>& change)
{
    std::lock_guard<std::mutex> publishing(publishLock_);
    auto next = std::make_shared<Snapshot>(*snapshot());
    next->version += 1;
    change(*next);
    next->page = compose_(*next);
    std::shared_ptr<const Snapshot> made = next;
    {
        std::lock_guard<std::mutex> guard(lock_);
        snapshot_ = std::move(next);
    }
    changed_.notify_all();
    // Still one publisher at a time: the stream sends them in order.
    if (published_) {
        published_(*made);
    }
}

void SessionDriver::publish(HostStatus status, std::string message)
{
    std::string last;
    if (status == HostStatus::Ended) {
        std::lock_guard<std::mutex> guard(lock_);
        last = lastSent_;
    }
    publishWith([&](Snapshot& next) {
        next.status = status;
        next.message = std::move(message);
        next.lastCommand = std::move(last);
    });
}

void SessionDriver::republish()
{
    std::shared_ptr<const Snapshot> now = snapshot();
    publish(now->status, now->message);
}

std::shared_ptr<SessionDriver::Ticket> SessionDriver::submit(Job job,
                                                             std::optional<Refusal>& refused,
                                                             bool coalescing)
{
    refused.reset();
    std::lock_guard<std::mutex> guard(lock_);
    HostStatus status = snapshot_->status;
    if (stopping_) {
        refused = Refusal{503, "the workbench is stopping"};
    } else if (restartWanted_ || status == HostStatus::Starting) {
        refused = Refusal{503, "the host is starting: try again in a moment"};
    } else if (status == HostStatus::Ended || status == HostStatus::NotAnswering) {
        refused = refusalFor(status, snapshot_->message);
    } else if (running_ && Clock::now() - runningSince_ >= settings_.busyAfter) {
        refused = Refusal{503,
                          "the host is busy with an earlier request: try again when it "
                          "has answered"};
    } else if (queue_.size() >= settings_.queueLimit) {
        refused = Refusal{503, "the host is busy: " + std::to_string(queue_.size()) +
                                   " requests wait for it already"};
    }
    if (refused) {
        return nullptr;
    }
    if (coalescing) {
        for (const auto& queued : queue_) {
            if (queued->coalescing) {
                return nullptr;
            }
        }
    }
    auto ticket = std::make_shared<Ticket>();
    ticket->job = std::move(job);
    ticket->coalescing = coalescing;
    queue_.push_back(ticket);
    changed_.notify_all();
    return ticket;
}

JobResult SessionDriver::wait(const std::shared_ptr<Ticket>& ticket,
                              std::chrono::milliseconds limit,
                              std::shared_ptr<const Snapshot>& after)
{
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait_for(guard, limit, [&] { return ticket->done; });
    after = ticket->done ? ticket->after : snapshot_;
    if (ticket->done) {
        return ticket->result;
    }
    if (!ticket->started) {
        std::erase(queue_, ticket);
        return JobResult{Refusal{503, "the host is busy: nothing was done"}, {}};
    }
    return JobResult{Refusal{503, "the host has not answered within " + seconds(limit) +
                                      "; what was asked may still happen"},
                     {}};
}

void SessionDriver::failQueued(const Refusal& refusal)
{
    std::deque<std::shared_ptr<Ticket>> dropped;
    {
        std::lock_guard<std::mutex> guard(lock_);
        dropped.swap(queue_);
        for (const auto& ticket : dropped) {
            ticket->result = JobResult{refusal, {}};
            ticket->after = snapshot_;
            ticket->done = true;
        }
    }
    changed_.notify_all();
}

void SessionDriver::run()
{
    startHost();
    for (;;) {
        std::shared_ptr<Ticket> ticket;
        {
            std::unique_lock<std::mutex> guard(lock_);
            changed_.wait_for(guard, kIdleLook,
                              [&] { return stopping_ || restartWanted_ || !queue_.empty(); });
            if (stopping_) {
                break;
            }
            if (restartWanted_) {
                restartWanted_ = false;
                guard.unlock();
                doRestart();
                continue;
            }
            if (!queue_.empty()) {
                ticket = queue_.front();
                queue_.pop_front();
                ticket->started = true;
                running_ = ticket;
                runningSince_ = Clock::now();
            }
        }
        if (ticket) {
            runJob(ticket);
        } else if (snapshot()->status != HostStatus::Ended && !child_.ended().empty()) {
            // It ended on its own between two requests.
            publish(HostStatus::Ended, child_.ended());
            std::lock_guard<std::mutex> guard(lock_);
            hostId_ = -1;
        }
    }
    child_.stop(kStopGraceMilliseconds);
    failQueued(Refusal{503, "the workbench is stopping"});
}

void SessionDriver::runJob(const std::shared_ptr<Ticket>& ticket)
{
    auto milliseconds = [](Clock::duration time) {
        return std::chrono::duration<double, std::milli>(time).count();
    };
    Line line(*this, false);
    auto started = Clock::now();
    JobResult result = ticket->job(line);
    auto ran = Clock::now();
    bool alive = child_.ended().empty();
    bool restarting = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        restarting = restartWanted_ || stopping_;
    }
    if (alive && !restarting) {
        // The job's last request brought the state with it, or it is asked for.
        if (std::optional<json> state = line.takeState()) {
            takeState(std::move(*state));
        } else {
            refreshState();
        }
    }
    result.hostMilliseconds = milliseconds(ran - started);
    result.stateMilliseconds = milliseconds(Clock::now() - ran);
    {
        std::lock_guard<std::mutex> guard(lock_);
        ticket->result = std::move(result);
        ticket->after = snapshot_;
        ticket->done = true;
        running_.reset();
        if (!alive) {
            hostId_ = -1;
        }
    }
    changed_.notify_all();
}

void SessionDriver::refreshState()
{
    Line line(*this, false);
    std::optional<json> answer = line.ask("state");
    if (!answer) {
        return;
    }
    auto found = answer->find("state");
    if (found != answer->end() && found->is_object()) {
        takeState(std::move(*found));
    }
}

void SessionDriver::takeState(json session)
{
    std::map<std::string, std::shared_ptr<const std::string>> pictures;
    std::map<std::string, uint64_t> numbers;
    std::map<std::string, bool> fresh;
    std::map<std::string, bool> changeShown;  // a change from the previous picture
    std::shared_ptr<const Snapshot> before = snapshot();
    // Each gauge's picture by its name, and the panel's screen as "screen".
    std::vector<std::pair<std::string, const json*>> drawn;
    auto gauges = session.find("gauges");
    if (gauges != session.end() && gauges->is_array()) {
        for (const json& gauge : *gauges) {
            if (gauge.is_object()) {
                drawn.emplace_back(gauge.value("name", std::string()), &gauge);
            }
        }
    }
    auto panel = session.find("panel");
    if (panel != session.end() && panel->is_object()) {
        drawn.emplace_back(kScreenPicture, &*panel);
    }
    for (const auto& [name, entry] : drawn) {
        const json& gauge = *entry;
        if (!gauge.contains("picture") || !gauge["picture"].is_number()) {
            continue;
        }
        uint64_t number = gauge["picture"].get<uint64_t>();
        auto known = before->pictureNumbers.find(name);
        auto kept = before->pictures.find(name);
        if (gauge.contains("pictureError")) {
            // Not written: the file there is an older picture, never this one.
        } else if (known != before->pictureNumbers.end() && known->second == number &&
                   kept != before->pictures.end()) {
            pictures[name] = kept->second;
        } else if (auto bytes = readPicture(settings_.pictureDir + "/" + name + ".png")) {
            pictures[name] = bytes;
            fresh[name] = true;
            // The host numbers its pictures one after another: a change is
            // drawn over the one before, if this server holds that one.
            changeShown[name] = gauge.contains("change") && known != before->pictureNumbers.end() &&
                                known->second + 1 == number;
        }
        numbers[name] = number;
    }
    publishWith([&](Snapshot& next) {
        next.status = HostStatus::Ready;
        next.message.clear();
        next.sessionText = std::make_shared<const std::string>(
            session.dump(-1, ' ', false, json::error_handler_t::replace));
        next.session = std::make_shared<const json>(std::move(session));
        std::map<std::string, uint64_t> versions;
        std::map<std::string, uint64_t> changedFrom;
        for (const auto& [name, bytes] : pictures) {
            versions[name] = fresh[name] ? next.version : next.pictureVersions[name];
            if (changeShown[name]) {
                changedFrom[name] = next.pictureVersions[name];
            }
        }
        next.pictureChangedFrom = std::move(changedFrom);
        next.pictures = std::move(pictures);
        next.pictureNumbers = std::move(numbers);
        next.pictureVersions = std::move(versions);
    });
}

}  // namespace host::serve
