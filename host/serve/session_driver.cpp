// The driver's thread and its queue of jobs, and the snapshots it
// publishes. How it starts its host is session_starts.cpp's; its
// conversation with the host, session_line.h's; how it takes what the host
// reports of its state, session_state.cpp's.
#include "host/serve/session_driver.h"

#include "host/scenario/state_changes.h"
#include "host/serve/repl_answers.h"
#include "host/serve/session_line.h"

#include <utility>

namespace host::serve {

using driving::Clock;
using driving::kStopGraceMilliseconds;
using driving::seconds;
using nlohmann::json;

namespace {

// How often an idle driver checks that the host still runs.
constexpr auto kIdleLook = std::chrono::milliseconds(250);

}  // namespace

// Ended and NotAnswering carry the message and ask for a restart, since waiting will not help. The
// switch has no default, so a compiler can warn when a new status is not handled.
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

// One job on its way from submit() through the queue to run(), shared by the waiting caller and
// the driver's thread. Once it is queued, its flags and result change only under lock_; result and
// after mean something only when done is set.
class SessionDriver::Ticket {
public:
    Job job;
    bool coalescing = false;
    bool started = false;
    bool done = false;
    JobResult result;
    std::shared_ptr<const Snapshot> after;
};

// child_ and setUp_ read settings_, not the parameter, which has been moved from. Members are
// initialised in the order the class declares them, so settings_ must stay declared before both.
SessionDriver::SessionDriver(Settings settings, std::function<json(const Snapshot&)> compose)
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

// Starting is published before the thread exists, so submit() refuses jobs from the first moment.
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

// May be called again: after the join the thread is no longer joinable. It must not be called from
// the driver's own thread, which cannot join itself.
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

// Returns the current snapshot also when the limit passes or the driver stops, so the caller has
// to compare versions. Asked for newer than 7 with 9 published, it returns 9 at once: versions
// between can be skipped.
std::shared_ptr<const Snapshot> SessionDriver::waitNewer(uint64_t version,
                                                         std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait_for(guard, limit, [&] { return snapshot_->version > version || stopping_; });
    return snapshot_;
}

// Builds the next snapshot from the current one, with publishLock_ held throughout so that two
// publishers cannot start from the same version. The caller must not hold lock_, which is taken
// inside, and neither compose_ nor published_ may publish in turn: either would deadlock.
void SessionDriver::publishWith(const std::function<void(Snapshot&)>& change)
{
    std::lock_guard<std::mutex> publishing(publishLock_);
    std::shared_ptr<const Snapshot> before = snapshot();
    auto next = std::make_shared<Snapshot>(*before);
    next->version += 1;
    // The copy brought along the changes of the version before, which would otherwise be sent a
    // second time.
    next->sessionChanges.reset();
    change(*next);
    auto head = std::make_shared<const json>(compose_(*next));
    next->head = head;
    next->page = std::make_shared<const LazyText>(
        [head, session = next->session, withSession = settings_.pageShowsSession] {
            // The session is the larger part: written as it is, not copied first.
            std::string text = jsonText(*head);
            if (withSession) {
                // The closing brace goes and comes back after the session: {"a":1} becomes
                // {"a":1,"session":...}. This needs a head that is an object with at least one
                // member.
                text.pop_back();
                text += ",\"session\":" + jsonText(*session) + "}";
            }
            return text;
        });
    // The first snapshot has no head before it, and so no changes. Later ones name the version
    // they start from: going from 4 to 5 gives "version" 5 and "from" 4, and the changes fit only
    // a page that is at 4.
    if (before->head) {
        json changes = changesBetween(*before->head, *head);
        if (settings_.pageShowsSession && next->sessionChanges) {
            if (changes.empty()) {
                changes["~"] = json::object();
            }
            changes["~"]["session"] = *next->sessionChanges;
        }
        next->changes = jsonText(json{{"version", next->version},
                                      {"from", before->version},
                                      {"server", head->value("server", json())},
                                      {"changes", std::move(changes)}});
    }
    // next is moved away below; this reference keeps the snapshot at hand for published_, even if
    // a newer one replaces it.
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

// The last command and the error tail are gathered only for Ended; any other status publishes them
// empty, which clears those of an earlier end. lock_ is released before publishWith, which takes
// it itself.
void SessionDriver::publish(HostStatus status, std::string message)
{
    std::string last;
    std::string errors;
    if (status == HostStatus::Ended) {
        errors = child_.errorTail();
        std::lock_guard<std::mutex> guard(lock_);
        last = lastSent_;
    }
    publishWith([&](Snapshot& next) {
        next.status = status;
        next.message = std::move(message);
        next.lastCommand = std::move(last);
        next.errors = std::move(errors);
    });
}

// The version goes up all the same, and compose_ runs again, so the head can take in what changed
// outside the snapshot.
void SessionDriver::republish()
{
    // The snapshot as it stands, from any thread: the child is not asked.
    publishWith([](Snapshot&) {});
}

// A null ticket has two meanings: with refused set the job was turned down, without it an equal
// coalescing job already waits and will serve for this one. Neither may be passed to wait().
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
        // Until the driver's thread takes up a wanted restart, the status still tells of the old
        // host, so the flag is asked too.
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
    // Only waiting jobs count. One already running has left the queue and may have missed the
    // latest change, so a new one is queued behind it.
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
    // Not started means still queued, and lock_ is held, so the driver cannot take the ticket
    // before it is erased: "nothing was done" holds.
    if (!ticket->started) {
        std::erase(queue_, ticket);
        return JobResult{Refusal{503, "the host is busy: nothing was done"}, {}};
    }
    // The job runs on after its caller has gone, so it must own what it uses and not refer to the
    // caller's stack.
    return JobResult{Refusal{503, "the host has not answered within " + seconds(limit) +
                                      "; what was asked may still happen"},
                     {}};
}

void SessionDriver::failQueued(const Refusal& refusal)
{
    // Declared outside the lock's block, so that jobs whose last reference is here are destroyed
    // after lock_ is free.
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

// The body of the driver's thread, where the host is started, restarted, given its jobs and
// stopped. In each round stopping comes before a restart, and a restart before the queue.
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
            // Cleared before the restart, so that another one asked for meanwhile is not lost;
            // lock_ is released first, as publishing takes it.
            if (restartWanted_) {
                restartWanted_ = false;
                guard.unlock();
                doRestart();
                continue;
            }
            // Taken from the queue and marked started under one lock, so wait() finds a ticket
            // either queued or started, never between the two.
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
    // No job is running here, since jobs run on this same thread, and submit() refuses once
    // stopping_ is set: the queue emptied next stays empty.
    child_.stop(kStopGraceMilliseconds);
    failQueued(Refusal{503, "the workbench is stopping"});
}

// Runs the job without lock_, takes in the host's new state, and only then marks the ticket done,
// so that the snapshot its caller gets already shows what the job did. Nothing here catches, so an
// exception from a job would end the program.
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
        // The job's last request brought the state's changes with it, or
        // they are asked for.
        std::optional<json> report = line.takeReport();
        // Moving the value out leaves the optional engaged, so refreshState gets true when a
        // report came but was not taken, and false when none came.
        if (!report || !takeState(std::move(*report))) {
            refreshState(!!report);
        }
    }
    // The two times do not overlap: a job of 12 ms followed by 3 ms of taking the state gives 12
    // and 3.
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

}  // namespace host::serve
