// The one thread that speaks to the host (repl_child.h). Requests hand it
// jobs and wait for them with a time limit, never holding a lock while the
// host works; everything else (the page's state, the event stream, the
// pictures) answers at once from the last snapshot it published. A host that
// takes long is reported busy, then not answering; new jobs are refused
// rather than piled up behind it; a restart ends it (SIGTERM, then SIGKILL)
// and starts another, whatever it was doing.
#pragma once

#include "host/render/rgb_image.h"
#include "host/serve/repl_child.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace host::serve {

// A request the workbench refuses: its HTTP status and why.
struct Refusal {
    int status;
    std::string message;
};

enum class HostStatus {
    Starting,      // started, the set-up not yet answered
    Ready,         // answering
    Busy,          // working on a command for a while
    NotAnswering,  // working on one for too long: a restart is offered
    Ended,         // gone, or never started: a restart is offered
};
const char* statusName(HostStatus status);
// What a request meets while the host is so: "the host has stopped
// (killed by signal 9): restart it". The message is the snapshot's.
Refusal refusalFor(HostStatus status, const std::string& message);

// What a job sees of the host.
class HostLine {
public:
    virtual ~HostLine() = default;
    // The answer to one command; nothing when the host ended, a restart was
    // asked for meanwhile or the command cannot travel (lost() says which).
    // A command named is called so in what the page is told of it (a host
    // that ended names the last command it was sent), rather than as it is.
    virtual std::optional<nlohmann::json> ask(const std::string& command,
                                              const std::string& named = {}) = 0;
    // Commands as one request (repl_session.h): run in order until one is
    // refused, answered together with the state after them, in one round
    // trip to the host. The answer's "answers"; or nothing, as for ask().
    virtual std::optional<nlohmann::json> run(const std::vector<std::string>& commands) = 0;
    // The state the last run() brought; null after ask() or before any run().
    virtual const nlohmann::json* state() const = 0;
    virtual Refusal lost() const = 0;
};

// What a job came to: refused, or done with a note ("no mouse area there");
// and, filled in by the driver, how long the host took over its commands and
// the state after them, and then the state's publishing (its pictures read,
// the page's state composed), in milliseconds.
struct JobResult {
    std::optional<Refusal> refusal;
    std::string note;
    double hostMilliseconds = 0;
    double stateMilliseconds = 0;
};
using Job = std::function<JobResult(HostLine&)>;

// A picture of the host's as the server holds it: the host's number for it
// and its pixels, built from the parts the host sent (repl_session.h:
// "pictures"); its PNG is made the first time someone asks for it.
class HeldPicture {
public:
    HeldPicture(uint64_t number, RgbImage image) : number_(number), image_(std::move(image)) {}
    uint64_t number() const { return number_; }
    const RgbImage& image() const { return image_; }
    const std::string& png() const;

private:
    uint64_t number_;
    RgbImage image_;
    mutable std::once_flag encoded_;
    mutable std::string png_;
};

// Text made the first time someone asks for it, from parts that stand: the
// page's whole state is asked for when a page loads, not at every click.
class LazyText {
public:
    explicit LazyText(std::function<std::string()> make) : make_(std::move(make)) {}
    const std::string& text() const
    {
        std::call_once(made_, [this] {
            text_ = make_();
            make_ = nullptr;
        });
        return text_;
    }

private:
    mutable std::once_flag made_;
    mutable std::string text_;
    mutable std::function<std::string()> make_;
};

// The host and its session as last known. A newer snapshot has a higher
// version; the page never takes an older one after a newer.
struct Snapshot {
    uint64_t version = 0;
    HostStatus status = HostStatus::Starting;
    // Why it ended ("killed by signal 9"), or what it is working on
    // ("working on \"update\"", "no answer to \"update\" in 5 s").
    std::string message;
    // The repl's last state (an object), shared by every snapshot that
    // keeps it: a status alone does not copy it.
    std::shared_ptr<const nlohmann::json> session =
        std::make_shared<const nlohmann::json>(nlohmann::json::object());
    // The repl's number of that state (0: none it numbered), and what
    // changed in it since the snapshot before (null: nothing).
    uint64_t sessionNumber = 0;
    std::shared_ptr<const nlohmann::json> sessionChanges;
    // Each gauge's picture, and the panel's screen as "screen"; the version
    // of the snapshot that first held it, which names it for the page
    // across restarts; and for one the host changed in a small part, the
    // version of the picture that part is drawn over and the part itself
    // ({"x","y","width","height","pixels"}), for a page showing that one.
    std::map<std::string, std::shared_ptr<const HeldPicture>> pictures;
    std::map<std::string, uint64_t> pictureVersions;
    std::map<std::string, std::pair<uint64_t, nlohmann::json>> pictureChanges;
    // When it ended: the last command sent to it ("install", or the last
    // of a request of several), which a crash most likely met.
    std::string lastCommand;
    // When it ended: the last lines it wrote to its standard error.
    std::string errors;
    // The page's state composed from this snapshot (by the workbench or
    // the player), without the session: as JSON, to tell the next one's
    // changes from.
    std::shared_ptr<const nlohmann::json> head;
    // The page's whole state as JSON text, the session in it where it shows
    // one; none before the first snapshot is composed.
    std::shared_ptr<const LazyText> page;
    const std::string& pageText() const
    {
        static const std::string none;
        return page ? page->text() : none;
    }
    std::string changes;  // what changed since the snapshot before, as the stream sends it
};

class SessionDriver {
public:
    struct Settings {
        std::vector<std::string> command;      // the child's command line
        std::vector<std::string> environment;  // "NAME=value" over the server's
        std::string pictureDir;                // where it writes its pictures
        std::vector<std::string> setUp;        // what a fresh host runs first
        std::chrono::milliseconds busyAfter{1000};
        std::chrono::milliseconds notAnsweringAfter{5000};
        std::chrono::milliseconds startLimit{5000};  // for the set-up's first answer
        size_t queueLimit = 8;
        bool pageShowsSession = false;  // the page's state holds the session as "session"
    };
    // compose turns a snapshot into the page's state (an object, the session
    // aside); it runs whenever a snapshot is published, on whichever thread
    // publishes it.
    SessionDriver(Settings settings, std::function<nlohmann::json(const Snapshot&)> compose);
    ~SessionDriver();

    // Called with each snapshot as it is published, in the order of their
    // versions (the page's stream sends them on); set before start().
    void onPublished(std::function<void(const Snapshot&)> published)
    {
        published_ = std::move(published);
    }

    // Starts the thread and the host; the first snapshot follows its set-up.
    void start();
    // Asks the thread to end (every wait on it returns) and returns at
    // once; stop() also waits for it, the host ended.
    void requestStop();
    void stop();

    class Ticket;
    // Queues a job, or refuses it at once: the host has ended, is starting,
    // is busy or has too much queued. A coalescing job (the clock's tick) is
    // dropped, without a refusal, when one is queued already.
    std::shared_ptr<Ticket> submit(Job job, std::optional<Refusal>& refused,
                                   bool coalescing = false);
    // Waits for the job within the time: its result and the snapshot after
    // it. After the time, a job not yet started is withdrawn; either way the
    // answer says the host is busy.
    JobResult wait(const std::shared_ptr<Ticket>& ticket, std::chrono::milliseconds limit,
                   std::shared_ptr<const Snapshot>& after);

    // A start unlike the last: another command line (the modules of a
    // reload; empty: the last one), which later restarts keep, a job run
    // once after the set-up, before the new host's first state (a replay of
    // the session), and another set-up (a panel's session starts with
    // none), which later restarts keep too.
    struct Launch {
        std::vector<std::string> command;
        std::function<void(HostLine&)> afterSetUp;
        std::optional<std::vector<std::string>> setUp = std::nullopt;
    };

    // Ends the host and starts another, whatever it is doing, as next says
    // or else as the last; whenStarted runs on the driver's thread once the
    // new host has run its set-up and is ready, and never when that start
    // fails. Waits up to limit for the start to succeed or fail (the
    // snapshot's status says which); false when it has not finished yet,
    // and then whenStarted never runs either: an action refused leaves
    // nothing behind to happen later.
    bool restart(std::chrono::milliseconds limit, std::function<void()> whenStarted = {},
                 std::optional<Launch> next = std::nullopt);
    // Waits up to limit for the first start to succeed or fail.
    bool waitStarted(std::chrono::milliseconds limit) const;

    // Publishes the current session again with the page composed afresh
    // (after something the page shows changed outside the host).
    void republish();

    std::shared_ptr<const Snapshot> snapshot() const;
    // The first snapshot newer than version, or the current one after the
    // time or once the driver stops.
    std::shared_ptr<const Snapshot> waitNewer(uint64_t version,
                                              std::chrono::milliseconds limit) const;
    bool stopping() const;
    // The child's process id while it runs, else -1 (for tests looking on).
    int hostId() const;

private:
    class Line;
    void run();
    // A host started, and then what was asked to run once it has.
    void startHost(const std::function<void(HostLine&)>& afterSetUp = {});
    enum class Launched { Started, Failed, Overtaken };
    Launched launch(const std::function<void(HostLine&)>& afterSetUp);
    void doRestart();
    void runJob(const std::shared_ptr<Ticket>& ticket);
    // Asks the host for what changed and publishes it with any new pictures.
    void refreshState(bool afresh = false);
    // A report of the host's state (Line::takeReport): its changes, or a
    // state whole, published with the pictures it brought. False when it
    // does not follow from the state held: then it is asked for afresh.
    bool takeState(nlohmann::json report);
    // The session after changes to the one before holds, or null when they
    // are not changes to it.
    std::shared_ptr<nlohmann::json> sessionAfter(const Snapshot& before,
                                                 const nlohmann::json& changes);
    void publish(HostStatus status, std::string message);
    // A new snapshot: the current one with change made, the page composed
    // afresh, the version one higher. One publisher at a time.
    void publishWith(const std::function<void(Snapshot&)>& change);
    void failQueued(const Refusal& refusal);

    Settings settings_;
    std::function<nlohmann::json(const Snapshot&)> compose_;
    std::function<void(const Snapshot&)> published_;
    ReplChild child_;
    std::thread thread_;

    std::mutex publishLock_;
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::deque<std::shared_ptr<Ticket>> queue_;
    std::shared_ptr<Ticket> running_;
    std::chrono::steady_clock::time_point runningSince_;
    bool stopping_ = false;
    bool restartWanted_ = false;
    uint64_t launched_ = 0;  // starts that succeeded or failed
    uint64_t restartsAsked_ = 0;
    uint64_t restartsServed_ = 0;  // the restarts asked before the last start that finished
    struct Hook {
        uint64_t id;
        std::function<void()> run;
    };
    uint64_t nextHook_ = 1;
    std::vector<Hook> whenStarted_;  // for the next start
    std::vector<Hook> launching_;    // taken by the start in progress
    std::optional<Launch> nextLaunch_;
    std::string lastSent_;
    std::vector<std::string> setUp_;  // what a fresh host runs now: the driver's thread's
    std::shared_ptr<const Snapshot> snapshot_;
    int hostId_ = -1;
    // The driver's thread's own: the session the snapshot holds, and the
    // one before it with the changes from it to that one, whose tree the
    // next session reuses once no snapshot holds it.
    std::shared_ptr<nlohmann::json> heldSession_;
    std::shared_ptr<nlohmann::json> spareSession_;
    std::shared_ptr<const nlohmann::json> spareChanges_;
};

}  // namespace host::serve
