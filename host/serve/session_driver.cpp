#include "host/serve/session_driver.h"

#include "host/render/png_reader.h"
#include "host/serve/repl_answers.h"
#include "platform/file_access.h"

#include <sstream>
#include <utility>

namespace host::serve {

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// How long the driver listens for an answer before it looks at the clock,
// a restart asked for and the host's health again.
constexpr int kListenMilliseconds = 20;
// How often an idle driver checks that the host still runs.
constexpr auto kIdleLook = std::chrono::milliseconds(250);
// A host asked to stop has this long after SIGTERM before SIGKILL.
constexpr int kStopGraceMilliseconds = 1500;

std::string seconds(std::chrono::milliseconds time)
{
    std::ostringstream text;
    text << static_cast<double>(time.count()) / 1000.0 << " s";
    return text.str();
}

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

// One conversation with the host on the driver's thread: each command
// answered, or the reason none will be.
class SessionDriver::Line : public HostLine {
public:
    Line(SessionDriver& driver, bool starting) : driver_(driver), starting_(starting) {}

    std::optional<json> ask(const std::string& command) override
    {
        if (!ReplChild::isOneLine(command)) {
            lost_ = Refusal{400, "a command is one line of printable characters"};
            return std::nullopt;
        }
        state_.reset();
        return send(command, command, command);
    }

    std::optional<json> run(const std::vector<std::string>& commands) override
    {
        std::string shown;
        for (const std::string& command : commands) {
            if (!ReplChild::isOneLine(command)) {
                lost_ = Refusal{400, "a command is one line of printable characters"};
                return std::nullopt;
            }
            shown += (shown.empty() ? "" : "; ") + command;
        }
        if (shown.empty()) {
            shown = "state";
        }
        json request = {{"commands", commands}, {"state", true}};
        std::string last = commands.empty() ? std::string("state") : commands.back();
        if (commands.size() > 1) {
            last += " (the last of " + std::to_string(commands.size()) + " sent together)";
        }
        std::optional<json> answer =
            send(request.dump(-1, ' ', true, json::error_handler_t::replace), shown, last);
        state_.reset();
        if (answer) {
            // The state is kept apart, for the job to read and then the
            // driver to take: moved, never copied.
            auto state = answer->find("state");
            if (state != answer->end() && state->is_object()) {
                state_ = std::move(*state);
                answer->erase(state);
            }
        }
        return answer;
    }

    Refusal lost() const override { return lost_; }

    const json* state() const override { return state_ ? &*state_ : nullptr; }
    // For the driver, after the job: the state, leaving none.
    std::optional<json> takeState() { return std::exchange(state_, std::nullopt); }

private:
    // One line out, its answer back; shown names it in messages, last in
    // the report of a host that ends.
    std::optional<json> send(const std::string& line, const std::string& shown,
                             const std::string& last)
    {
        {
            std::lock_guard<std::mutex> guard(driver_.lock_);
            driver_.lastSent_ = last;
        }
        std::string error;
        if (!driver_.child_.send(line, error)) {
            return ended();
        }
        auto since = Clock::now();
        HostStatus status = starting_ ? HostStatus::Starting : HostStatus::Ready;
        for (;;) {
            json answer;
            switch (driver_.child_.receive(answer, kListenMilliseconds)) {
            case ReplChild::Heard::Answer:
                return answer;
            case ReplChild::Heard::End:
                return ended();
            case ReplChild::Heard::Nothing:
                break;
            }
            {
                std::lock_guard<std::mutex> guard(driver_.lock_);
                if (driver_.restartWanted_ || driver_.stopping_) {
                    lost_ = Refusal{503, "the host was restarted before it answered"};
                    return std::nullopt;
                }
            }
            auto waited =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since);
            const Settings& settings = driver_.settings_;
            auto limit = starting_ ? settings.startLimit : settings.notAnsweringAfter;
            if (waited >= limit && status != HostStatus::NotAnswering) {
                status = HostStatus::NotAnswering;
                driver_.publish(status, "no answer to \"" + shown + "\" in " + seconds(limit));
            } else if (!starting_ && waited >= settings.busyAfter && status == HostStatus::Ready) {
                status = HostStatus::Busy;
                driver_.publish(status, "working on \"" + shown + "\"");
            }
        }
    }

    std::nullopt_t ended()
    {
        std::string why = driver_.child_.ended();
        driver_.publish(HostStatus::Ended, why);
        lost_ = refusalFor(HostStatus::Ended, why);
        return std::nullopt;
    }

    SessionDriver& driver_;
    bool starting_;
    Refusal lost_{503, "the host gave no answer"};
    std::optional<json> state_;
};

SessionDriver::SessionDriver(Settings settings, std::function<std::string(const Snapshot&)> compose)
    : settings_(std::move(settings)),
      compose_(std::move(compose)),
      child_(settings_.command, settings_.environment),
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
    publishWith([](Snapshot& next) {
        next.status = HostStatus::Starting;
        next.message = "starting";
        next.session = std::make_shared<const json>(json::object());
        next.sessionText = std::make_shared<const std::string>("{}");
        next.pictures.clear();
        next.pictureNumbers.clear();
        next.pictureVersions.clear();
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
    for (const std::string& command : settings_.setUp) {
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
        state = job.takeState();
    }
    if (state) {
        takeState(std::move(*state));
    } else {
        refreshState();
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
        child_.setCommandLine(std::move(next->command));
        startHost(next->afterSetUp);
    } else {
        startHost();
    }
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
    for (const auto& gauge : session.value("gauges", json::array())) {
        if (!gauge.is_object() || !gauge.contains("picture") || !gauge["picture"].is_number()) {
            continue;
        }
        std::string name = gauge.value("name", std::string());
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
