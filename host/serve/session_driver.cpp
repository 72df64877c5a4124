// The driver's thread and its queue of jobs, and the snapshots it
// publishes. How it starts its host is session_starts.cpp's; its
// conversation with the host, session_line.h's.
#include "host/serve/session_driver.h"

#include "host/render/png_writer.h"
#include "host/scenario/repl_pictures.h"
#include "host/scenario/repl_session.h"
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

// The largest part of a picture that the page is sent with the state; a
// larger one it reads whole, as a PNG, when it needs it.
constexpr int64_t kLargestChangeShown = 64 * 64;  // pixels, the box's area

// A state's gauges by name, and the panel's screen as "screen": the names
// its pictures go by.
std::vector<std::string> pictureNames(const json& session)
{
    std::vector<std::string> names;
    auto gauges = session.find("gauges");
    if (gauges != session.end() && gauges->is_array()) {
        for (const json& gauge : *gauges) {
            if (gauge.is_object() && gauge.value("installed", false)) {
                names.push_back(gauge.value("name", std::string()));
            }
        }
    }
    auto panel = session.find("panel");
    if (panel != session.end() && panel->is_object()) {
        names.emplace_back(kScreenPicture);
    }
    return names;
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

const std::string& HeldPicture::png() const
{
    std::call_once(encoded_, [this] {
        std::vector<uint8_t> bytes = encodePng(image_);
        png_.assign(bytes.begin(), bytes.end());
    });
    return png_;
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
    std::shared_ptr<const Snapshot> before = snapshot();
    auto next = std::make_shared<Snapshot>(*before);
    next->version += 1;
    next->sessionChanges.reset();
    change(*next);
    auto head = std::make_shared<const json>(compose_(*next));
    next->head = head;
    next->page = std::make_shared<const LazyText>(
        [head, session = next->session, withSession = settings_.pageShowsSession] {
            // The session is the larger part: written as it is, not copied first.
            std::string text = jsonText(*head);
            if (withSession) {
                text.pop_back();
                text += ",\"session\":" + jsonText(*session) + "}";
            }
            return text;
        });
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

void SessionDriver::republish()
{
    // The snapshot as it stands, from any thread: the child is not asked.
    publishWith([](Snapshot&) {});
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
        // The job's last request brought the state's changes with it, or
        // they are asked for.
        std::optional<json> report = line.takeReport();
        if (!report || !takeState(std::move(*report))) {
            refreshState(!!report);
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

void SessionDriver::refreshState(bool afresh)
{
    Line line(*this, false);
    if (afresh) {
        line.askAfresh();
    }
    if (!line.run({})) {
        return;
    }
    std::optional<json> report = line.takeReport();
    if (report && !takeState(std::move(*report)) && !afresh) {
        refreshState(true);
    }
}

std::shared_ptr<json> SessionDriver::sessionAfter(const Snapshot& before, const json& changes)
{
    // The tree of the session before the one held, when nothing holds it
    // any more, brought up to the one held and then on: a click's changes
    // are a few members, the session some thousands.
    std::shared_ptr<json> tree;
    if (heldSession_.get() == before.session.get() && spareSession_ &&
        spareSession_.use_count() == 1 && applyChanges(*spareSession_, spareChanges_)) {
        tree = std::move(spareSession_);
    } else {
        tree = std::make_shared<json>(*before.session);
    }
    spareSession_.reset();
    if (!applyChanges(*tree, changes)) {
        return nullptr;
    }
    if (heldSession_.get() == before.session.get()) {
        spareSession_ = heldSession_;
        spareChanges_ = changes;
    }
    return tree;
}

bool SessionDriver::takeState(json report)
{
    std::shared_ptr<const Snapshot> before = snapshot();
    // The state: whole, or the changes to the one held.
    std::shared_ptr<json> session;
    json changes;
    uint64_t number = 0;
    if (auto whole = report.find("state"); whole != report.end() && whole->is_object()) {
        session = std::make_shared<json>(std::move(*whole));
        changes = json{{"=", *session}};
        spareSession_.reset();
    } else {
        uint64_t from = report.value("from", uint64_t{0});
        if (from != 0 && from != before->sessionNumber) {
            return false;
        }
        changes = std::move(report["changes"]);
        session = from == 0 ? std::make_shared<json>() : sessionAfter(*before, changes);
        if (from == 0 && !applyChanges(*session, changes)) {
            session = nullptr;
        }
        if (session == nullptr || !session->is_object()) {
            spareSession_.reset();
            return false;
        }
        number = report.value("to", uint64_t{0});
    }
    // The pictures: those the host drew anew over those held.
    std::map<std::string, std::shared_ptr<const HeldPicture>> pictures;
    std::map<std::string, json> small;  // a part of a picture, drawn over the one before
    const json& drawn = report.contains("pictures") && report["pictures"].is_object()
                            ? report["pictures"]
                            : json::object();
    for (const std::string& name : pictureNames(*session)) {
        auto held = before->pictures.find(name);
        auto sent = drawn.find(name);
        if (sent == drawn.end() || !sent->is_object()) {
            if (held != before->pictures.end()) {
                pictures[name] = held->second;
            }
            continue;
        }
        const json& box = (*sent)["box"];
        uint64_t from = sent->value("from", uint64_t{0});
        RgbImage image;
        if (from == 0) {
            image = RgbImage(box.value("width", 0), box.value("height", 0));
        } else if (held != before->pictures.end() && held->second->number() == from) {
            image = held->second->image();
        } else {
            return false;
        }
        std::string error;
        if (!pasteBox(image, box, error)) {
            return false;
        }
        int64_t area = int64_t{box.value("width", 0)} * box.value("height", 0);
        if (from != 0 && area <= kLargestChangeShown) {
            small[name] = box;
        }
        pictures[name] = std::make_shared<const HeldPicture>(sent->value("number", uint64_t{0}),
                                                             std::move(image));
    }
    publishWith([&](Snapshot& next) {
        next.status = HostStatus::Ready;
        next.message.clear();
        heldSession_ = session;
        next.session = session;
        next.sessionNumber = number;
        next.sessionChanges = std::make_shared<const json>(std::move(changes));
        std::map<std::string, uint64_t> versions;
        std::map<std::string, std::pair<uint64_t, json>> changed;
        for (const auto& [name, picture] : pictures) {
            auto held = before->pictures.find(name);
            bool fresh = held == before->pictures.end() || held->second != picture;
            versions[name] = fresh ? next.version : next.pictureVersions[name];
            if (auto part = small.find(name); fresh && part != small.end()) {
                changed[name] = {next.pictureVersions[name], std::move(part->second)};
            } else if (auto kept = next.pictureChanges.find(name);
                       !fresh && kept != next.pictureChanges.end()) {
                changed[name] = std::move(kept->second);
            }
        }
        next.pictures = std::move(pictures);
        next.pictureVersions = std::move(versions);
        next.pictureChanges = std::move(changed);
    });
    return true;
}

}  // namespace host::serve
