/*
 * Turns saved sources into a restarted host. One thread waits in run() for changes, gathers the
 * gauges they touch until the debounce is due, and hands them to build(), which makes them, copies
 * a full set of modules into a new folder and passes that to keep() and reloadFrom(). A request to
 * go back is only a flag that the same thread picks up, so builds and reloads never overlap. The
 * lock guards the folder list and the status fields and is held just for short reads and writes,
 * which lets other threads call status() while a build or restart runs.
 */
#include "host/serve/reloader.h"

#include "host/scenario/scenario_words.h"
#include "host/serve/module_builds.h"
#include "host/serve/repl_answers.h"
#include "host/system/build_lock.h"
#include "host/system/child_process.h"
#include "host/system/file_access.h"

#include <ctime>
#include <filesystem>
#include <set>

namespace host::serve {

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// A restart waits long: under Wine a host takes seconds to start, and a
// long session takes a while to replay.
constexpr std::chrono::milliseconds kReloadWait{60000};
// Of a build's output, the page's "whole output" keeps this much.
constexpr size_t kLongestOutput = 256 * 1024;
// How often a build in progress looks whether the server stops.
constexpr int kBuildLook = 100;
// How often an idle reloader looks whether the page asked for the previous module.
constexpr int kIdleLook = 50;
// The session's commands for the host to replay, in the private folder.
constexpr char kReplayFile[] = "session-replay.scn";

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// "16:42:10", the server's local time.
std::string clockTime()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

// Two gauges A and B read "A and B", three "A and B and C"; the result goes into the middle of the
// status sentences.
std::string namesOf(const std::vector<const GaugeNames*>& gauges)
{
    std::string names;
    for (const GaugeNames* gauge : gauges) {
        names += (names.empty() ? "" : " and ") + std::string(gauge->gaugeName);
    }
    return names;
}

}  // namespace

Reloader::Reloader(ReloadSettings settings, SessionDriver& driver, Workbench workbench)
    : settings_(std::move(settings)), driver_(driver), workbench_(std::move(workbench))
{
    // folders_ is never empty from here on: goBack() pops only when two are there and keep()
    // leaves two, so back() can be called without a check.
    folders_.push_back(settings_.hostCommand.moduleDir);
}

Reloader::~Reloader()
{
    // The thread uses this object's members, and destroying a std::thread that is still joinable
    // ends the program, so it is joined first.
    stop();
}

bool Reloader::start(std::string& error)
{
    // Without watching no thread is made, and previous() then refuses as well, since nobody would
    // act on its flag.
    if (!settings_.watch) {
        return true;
    }
    std::vector<std::string> folders;
    for (const std::string& folder : watchedFolders()) {
        folders.push_back(settings_.sourceDir + "/" + folder);
    }
    // The watch comes before the thread, so a failure here leaves nothing running to be joined.
    if (!watch_.start(folders, error)) {
        error = "cannot watch " + settings_.sourceDir + ": " + error;
        return false;
    }
    thread_ = std::thread([this] { run(); });
    return true;
}

void Reloader::stop()
{
    // The loops of run() and build(), and the wait for the build lock, look at this flag. The join
    // can still last as long as a restart in progress, which does not look at it.
    stopping_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::vector<std::string> Reloader::commandFor(const std::string& folder) const
{
    // Works on a copy, so the settings keep the folder of the start, which discard() compares
    // against. They do not change after construction, hence no lock.
    HostCommand command = settings_.hostCommand;
    command.moduleDir = folder;
    return command.argv();
}

std::string Reloader::moduleDir() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return folders_.back();
}

void Reloader::run()
{
    SaveDebounce debounce(settings_.quiet, settings_.longestWait);
    std::set<const GaugeNames*> touched;
    std::string prefix = settings_.sourceDir + "/";
    while (!stopping_) {
        std::vector<std::string> changed;
        // The wait is shorter while a save is pending, so that the end of the quiet time is
        // noticed soon after it comes.
        if (watch_.wait(changed, debounce.waiting() ? 20 : kIdleLook)) {
            for (const std::string& path : changed) {
                std::string relative =
                    path.starts_with(prefix) ? path.substr(prefix.size()) : std::string();
                for (const GaugeNames* gauge : modulesTouchedBy(relative)) {
                    touched.insert(gauge);
                    debounce.saw(Clock::now());
                }
            }
        }
        bool back = false;
        {
            std::lock_guard<std::mutex> guard(lock_);
            // Reading and clearing in one step under the lock makes several requests before this
            // look count as one step back.
            back = std::exchange(previousAsked_, false);
        }
        // Going back comes before a build that is due in the same pass, so that build takes its
        // untouched gauges from the folder gone back to.
        if (back) {
            goBack();
        }
        if (debounce.due(Clock::now())) {
            debounce.take();
            std::vector<const GaugeNames*> gauges;
            // The set is ordered by address; walking the full list instead gives the build and its
            // messages the same order each time.
            for (const GaugeNames* gauge : everyGaugeModule()) {
                if (touched.count(gauge) != 0) {
                    gauges.push_back(gauge);
                }
            }
            touched.clear();
            build(gauges);
        }
    }
}

void Reloader::build(const std::vector<const GaugeNames*>& gauges)
{
    std::string names = namesOf(gauges);
    setStatus(reload_state::kBuilding, "Building " + names + "…");
    // Another build into the folder (make in a terminal, another
    // workbench) goes first; its modules are never copied half-written.
    BuildLock turn(settings_.buildDir, "zeltra-host serve, reload on save");
    std::string error;
    bool taken = turn.take(
        [&](const std::string& waiting) {
            // Each new word on the wait counts as a change of status, though the state stays
            // "building".
            setStatus(reload_state::kBuilding, "Building " + names + ": " + waiting);
        },
        error, [this] { return !stopping_; });
    if (!taken) {
        // With no error to tell, as when the server stops during the wait, the status is left as
        // it was.
        if (!error.empty()) {
            setStatus(reload_state::kFailed, "The build of " + names + " cannot start: " + error);
        }
        return;
    }
    ChildProcess make;
    if (!make.start(buildCommand(settings_.buildDir, gauges), error,
                    ChildProcess::Errors::WithOutput)) {
        setStatus(reload_state::kFailed, "The build of " + names + " does not start: " + error);
        return;
    }
    std::string output;
    std::string line;
    for (;;) {
        // Each read waits a bounded time, so a stop is noticed even while the compiler is silent.
        // Past the output limit lines are still read and dropped, because a child whose pipe fills
        // up would block. The limit is looked at before appending, so the last line kept may run
        // over it.
        if (make.readLine(line, kBuildLook)) {
            if (output.size() < kLongestOutput) {
                output += line + "\n";
            }
        } else if (!make.running()) {
            break;
        }
        if (stopping_) {
            make.stop(0);
            return;
        }
    }
    make.stop(0);
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Stored for failed and successful builds alike; until this point buildOutput() still
        // gives the build before.
        fullOutput_ = output;
    }
    if (make.exitStatus() != 0) {
        setStatus(reload_state::kFailed,
                  "The build of " + names + " failed at " + clockTime() + " (" + make.endText() +
                      "); the modules running are unchanged.",
                  firstMessages(output));
        return;
    }
    // The new modules in a folder of their own, beside the current one of
    // every gauge not rebuilt.
    std::string folder;
    std::string current;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The number only goes up, also when a copy fails or a folder is dropped by going back, so
        // one reloader never gives two sets of modules the same path.
        folder = settings_.privateDir + "/modules-" + std::to_string(++reloads_);
        current = folders_.back();
    }
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    for (const GaugeNames* gauge : everyGaugeModule()) {
        // With only A rebuilt, A comes from the build folder and B from the current one. B thus
        // stays what the host already runs, even if another build has remade it meanwhile.
        bool rebuilt = std::find(gauges.begin(), gauges.end(), gauge) != gauges.end();
        std::string from =
            moduleFileIn(rebuilt ? settings_.buildDir : current, *gauge, settings_.moduleSuffix);
        std::string to = folder + "/" + gauge->gaugeName + settings_.moduleSuffix;
        // An error from creating the folder is carried into the loop and reported at the first
        // gauge. On any error folders_ has not changed yet, so the host and the current folder
        // stay as they are.
        if (!failed) {
            std::filesystem::copy_file(from, to, failed);
        }
        if (failed) {
            setStatus(reload_state::kFailed, "The new " + names + " cannot be copied from " + from +
                                                 ": " + failed.message());
            return;
        }
    }
    // Held until the last copy is made, since another build could rewrite a module during it;
    // released before the restart, so that other builds need not wait for the replay.
    turn.release();
    // The folder becomes current before the host has tried it. If the new modules then crash,
    // previous() still has the older ones to go back to.
    keep(folder);
    reloadFrom(folder, names, reload_state::kReloaded);
}

void Reloader::keep(const std::string& folder)
{
    std::vector<std::string> gone;
    {
        std::lock_guard<std::mutex> guard(lock_);
        folders_.push_back(folder);
        // The current modules and the ones before them: "previous module"
        // goes back one step, and older copies would pile up a session long.
        while (folders_.size() > kFoldersKept) {
            gone.push_back(folders_.front());
            folders_.erase(folders_.begin());
        }
    }
    // Removing files can take a while, so it happens after the lock is released; the folders are
    // already off the list and nobody is given them any more.
    for (const std::string& old : gone) {
        discard(old);
    }
}

void Reloader::discard(const std::string& folder) const
{
    // Only the copies made here; the modules the server started on stay.
    if (folder != settings_.hostCommand.moduleDir) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

bool Reloader::previous(std::string& error)
{
    std::lock_guard<std::mutex> guard(lock_);
    // A true answer means the request was noted, not that the reload worked.
    if (folders_.size() < 2 || !thread_.joinable()) {
        error = "there is no module before the one the host has";
        return false;
    }
    previousAsked_ = true;
    return true;
}

void Reloader::goBack()
{
    std::string folder;
    std::string dropped;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Checked again because a request may be accepted after run() took the flag and before the
        // pop below; its own turn then finds one folder left and does nothing.
        if (folders_.size() < 2) {
            return;
        }
        dropped = folders_.back();
        folders_.pop_back();
        folder = folders_.back();
    }
    reloadFrom(folder, "The previous module", "is back");
    // Removed only after the restart, because until then the host may be running on these modules.
    discard(dropped);
}

void Reloader::reloadFrom(const std::string& folder, const std::string& what,
                          const std::string& done)
{
    uint64_t mine = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        mine = ++reloadsAsked_;
    }
    // A reload asked for meanwhile (the previous module, while this one
    // hangs) took the host over: it says what became of it.
    auto overtaken = [&] {
        std::lock_guard<std::mutex> guard(lock_);
        return reloadsAsked_ != mine;
    };
    setStatus(reload_state::kReloading, what + ": the host starts again on it…");
    struct Replay {
        size_t commands = 0;
        size_t ran = 0;
        double milliseconds = 0;
        std::string stopped;
    };
    // Shared, and the lambda below captures by value, so that a replay still going when restart()
    // gives up after its wait does not write into a stack frame that is gone.
    auto replay = std::make_shared<Replay>();
    auto sessionCommands = workbench_.sessionCommands;
    std::string file = settings_.privateDir + "/" + kReplayFile;
    auto replaySession = [replay, sessionCommands, file](HostLine& host) {
        std::vector<std::string> commands = sessionCommands();
        replay->commands = commands.size();
        if (commands.empty()) {
            return;
        }
        // The commands in a file of the server's own, played in one go and
        // answered once, as `zeltra-host run` plays a scenario.
        std::string text;
        for (const std::string& command : commands) {
            // A line break inside a command would make two lines of it in the file, and the line
            // number the host answers with would then point to the wrong command.
            if (!ReplChild::isOneLine(command)) {
                replay->stopped =
                    "\"" + command + "\": a command is one line of printable characters";
                return;
            }
            text += command + "\n";
        }
        std::string error;
        if (!replaceFile(file, text, error)) {
            replay->stopped = "its start: " + error;
            return;
        }
        auto started = Clock::now();
        std::optional<json> reply = host.ask(
            "replay " + quotedWord(file),
            "the replay of the session's " + std::to_string(commands.size()) + " commands");
        replay->milliseconds = millisecondsSince(started);
        if (!reply) {
            return;
        }
        // Held to the number sent, so that the count of commands not replayed, a subtraction of
        // unsigned numbers below, cannot wrap around.
        replay->ran = std::min<size_t>(reply->value("replayed", size_t{0}), commands.size());
        if (!reply->value("ok", false)) {
            // The gauges' faults the session met the first time come back;
            // anything else the host refuses stops the replay there.
            size_t line = reply->value("line", size_t{0});
            replay->stopped = line >= 1 && line <= commands.size()
                                  ? "\"" + commands[line - 1] + "\": " + failuresOf(*reply)
                                  : failuresOf(*reply);
        }
    };
    SessionDriver::Launch launch{commandFor(folder), replaySession};
    auto started = Clock::now();
    bool finished = driver_.restart(kReloadWait, {}, std::move(launch));
    double took = millisecondsSince(started);
    std::shared_ptr<const Snapshot> after = driver_.snapshot();
    if (overtaken()) {
        return;
    }
    if (!finished) {
        setStatus(reload_state::kCrashed, what + ": the host has not started within " +
                                              std::to_string(kReloadWait.count() / 1000) + " s.");
        return;
    }
    // A restart that finished in time may still have lost its host, to the replay for instance, so
    // the snapshot decides.
    if (after->status == HostStatus::Ended || after->status == HostStatus::NotAnswering) {
        std::string last = after->lastCommand.empty()
                               ? std::string()
                               : "; the last command sent: " + after->lastCommand;
        setStatus(reload_state::kCrashed, what + " stopped the host at " + clockTime() + " (" +
                                              after->message + ")" + last + ".");
        return;
    }
    std::string message = what + " " + done + " at " + clockTime() + ", " +
                          std::to_string(replay->ran) + " commands replayed in " +
                          std::to_string(static_cast<long>(replay->milliseconds + 0.5)) + " ms";
    if (!replay->stopped.empty()) {
        message += "; the replay stopped at " + replay->stopped + " (" +
                   std::to_string(replay->commands - replay->ran) + " commands not replayed)";
    }
    {
        // The figures are in place before setStatus() announces the reload, so a page that asks on
        // that word gets them.
        std::lock_guard<std::mutex> guard(lock_);
        replayed_ = replay->ran;
        replayMilliseconds_ = replay->milliseconds;
        reloadMilliseconds_ = took;
    }
    setStatus(reload_state::kReloaded, message + ".");
}

// Leaving out output clears the messages of an earlier failed build.
void Reloader::setStatus(const std::string& state, const std::string& message,
                         const std::string& output)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        ++changes_;
        state_ = state;
        message_ = message;
        output_ = output;
    }
    // Called after the lock is released: the callback may ask for status(), which takes the same
    // non-recursive mutex.
    if (workbench_.changed) {
        workbench_.changed();
    }
}

json Reloader::status() const
{
    // One lock over all the fields, so that the number, state and message belong to the same
    // change.
    std::lock_guard<std::mutex> guard(lock_);
    return {{"watching", settings_.watch},
            {"state", state_},
            {"number", changes_},
            {"message", message_},
            {"output", output_},
            {"previous", folders_.size() >= 2},
            {"replayed", replayed_},
            {"replayMilliseconds", replayMilliseconds_},
            {"reloadMilliseconds", reloadMilliseconds_}};
}

std::string Reloader::buildOutput() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return fullOutput_;
}

}  // namespace host::serve
