/*
 * Plays scenario files in a host of its own and composes the page that shows them. open and
 * openAtStart turn a request or a file into a Scenario and hand it to play, which brings up a
 * fresh host, submits the opening as a job to the driver and waits for its result. step submits a
 * further job, or goes back through open when the wanted line is already past. The driver calls
 * compose with its snapshots; scenario_ and started_ are shared with it under lock_, while the
 * atomic opening_ both keeps out a second opening and makes the page say starting.
 */
#include "host/serve/workbench_player.h"

#include "host/common/latin1_text.h"
#include "host/render/png_reader.h"
#include "host/scenario/scenario.h"
#include "host/scenario/scenario_words.h"
#include "host/serve/http_answers.h"
#include "host/serve/repl_answers.h"
#include "host/serve/snapshot_routes.h"
#include "host/system/file_access.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

namespace host::serve {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A scenario's line may work for long (`run 3600`, `wait block`): busy, not
// stalled, for this long.
constexpr std::chrono::milliseconds kLineLimit{60000};
// A path as the person reads it: from where the server started when it lies
// below, else whole.
std::string shownPath(const std::string& path)
{
    // With the server started in /work, /work/scenarios/a becomes "scenarios/a"; /other/a would
    // become "../other/a", which starts with "..", so the whole path is returned.
    std::error_code error;
    fs::path relative = fs::proximate(path, error);
    if (error || relative.empty() || *relative.begin() == "..") {
        return path;
    }
    return relative.generic_string();
}

}  // namespace

// Sets the driver up without starting a host; play does that on the first opening. The settings
// lambda reads options_ while driver_ is being built, so options_ must stay declared before
// driver_ in the class.
Player::Player(PlayerOptions options)
    : options_(std::move(options)),
      driver_(
          [this] {
              SessionDriver::Settings settings;
              settings.command = hostCommand();
              settings.pictureDir = options_.folder + "/pictures";
              settings.startLimit = options_.startLimit;
              settings.environment = options_.environment;
              settings.notAnsweringAfter = kLineLimit;
              return settings;
          }(),
          [this](const Snapshot& snapshot) { return compose(snapshot); })
{
    // play compares this with a newly built command to learn whether the host must be started in
    // another way.
    startedWith_ = hostCommand();
    for (const char* part : {"/pictures", "/output", "/uploads"}) {
        std::error_code ignored;
        fs::create_directories(options_.folder + part, ignored);
    }
}

// Built anew on each call because moduleDir is a function whose answer may change while the server
// runs; a cached command would keep starting the host with the old modules.
std::vector<std::string> Player::hostCommand() const
{
    HostCommand command = options_.host;
    command.pictureDir = options_.folder + "/pictures";
    command.outputDir = options_.folder + "/output";
    if (options_.moduleDir) {
        command.moduleDir = options_.moduleDir();
    }
    return command.argv();
}

Player::~Player()
{
    // Stops the driver while the members that its compose callback reads still exist.
    stop();
}

void Player::interrupt()
{
    stopping_ = true;
    driver_.requestStop();
}

void Player::stop()
{
    stopping_ = true;
    driver_.stop();
}

std::vector<std::string> Player::listing() const
{
    std::vector<std::string> names;
    std::error_code error;
    // A missing or unreadable folder gives an empty list. Names lose their ending here, and open
    // adds it again to form the path.
    for (const auto& entry : fs::directory_iterator(options_.scenarioDir, error)) {
        std::string name = entry.path().stem().string();
        if (entry.path().extension() == kScenarioEnding && isPlainName(name) &&
            entry.is_regular_file(error)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

json Player::compose(const Snapshot& snapshot)
{
    Scenario held;
    bool started = false;
    {
        // The scenario is copied out so that lock_ is not held while the page is built, and a new
        // opening can replace scenario_ meanwhile.
        std::lock_guard<std::mutex> guard(lock_);
        started = started_;
        held = scenario_;
    }
    json pictures = json::object();
    for (const auto& [name, version] : snapshot.pictureVersions) {
        pictures[name] = version;
    }
    // While a scenario opens (its host started, the file played), the
    // player is starting: the state between says nothing of it.
    json host = {
        {"status", !started   ? kPlayerIdle
                   : opening_ ? statusName(HostStatus::Starting)
                              : statusName(snapshot.status)},
        {"message", opening_ ? std::string("opening the scenario") : snapshot.message},
        // What a host that ended wrote last to its standard error.
        {"errors", snapshot.status == HostStatus::Ended ? snapshot.errors : std::string()}};
    json page =
        playerPage(*snapshot.session, &held, options_.folder, std::move(host), std::move(pictures));
    // The same number that answer() sends back, so a reply to an action can be matched with the
    // page state it led to.
    page["version"] = snapshot.version;
    page["server"] = serverId();
    return page;
}

std::string Player::pageOf(const Snapshot& snapshot)
{
    // Before the player's host first starts, no snapshot has been composed.
    return snapshot.page ? snapshot.pageText() : jsonText(compose(snapshot));
}

Answer Player::answer(int status, const std::string& error, const Snapshot& after)
{
    return stateAnswer(status, error, {}, after.version);
}

bool Player::openAtStart(const std::string& file, int line, std::string& error)
{
    // The text stays empty until readScenarioFile fills it. The path shown is converted to UTF-8,
    // which JSON text requires.
    Scenario scenario{fs::path(file).stem().string(), "given", file, {}, latin1ToUtf8(file)};
    if (!readScenarioFile(file, scenario.text, error)) {
        return false;
    }
    // One of the listed ones goes by its name, as if chosen in the page.
    std::error_code ignored;
    if (fs::equivalent(fs::path(file).parent_path(), options_.scenarioDir, ignored)) {
        scenario.origin = "listed";
    }
    // A line of 0 or less becomes JSON null, the same as a request without "to".
    Answer made = play(std::move(scenario), line > 0 ? json(line) : json());
    if (made.status != 200) {
        // Parsing with exceptions off gives a discarded value for a body that is not JSON; that is
        // no object, so the raw body serves as the error.
        json body = json::parse(made.body, nullptr, false);
        error = body.is_object() ? body.value("error", std::string()) : made.body;
        return false;
    }
    return true;
}

// Tries three sources in a fixed order: "again" replays the scenario held, "upload" brings a new
// one, and otherwise "name" must be in the listing. All end in play with the same "to".
Answer Player::open(const json& body)
{
    json to = body.contains("to") ? body["to"] : json();
    if (body.value("again", false)) {
        Scenario held;
        {
            // Copied in a scope of its own because play locks lock_ itself; calling it with the
            // lock held would deadlock.
            std::lock_guard<std::mutex> guard(lock_);
            held = scenario_;
        }
        if (held.file.empty()) {
            return answer(409, "no scenario is open: choose one first", *driver_.snapshot());
        }
        return play(std::move(held), to);
    }
    auto upload = body.find("upload");
    if (upload != body.end()) {
        int status = 0;
        std::string error;
        std::optional<Scenario> chosen =
            uploadedScenario(*upload, options_.folder + "/uploads", status, error);
        if (!chosen) {
            return answer(status, error, *driver_.snapshot());
        }
        if (!replaceFile(chosen->file, chosen->text, error)) {
            return answer(500, "the chosen scenario could not be kept: " + error,
                          *driver_.snapshot());
        }
        return play(std::move(*chosen), to);
    }
    std::string name = textField(body, "name");
    std::vector<std::string> names = listing();
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        return answer(404, unlistedScenario(name, options_.scenarioDir), *driver_.snapshot());
    }
    // The shortened path is relative to the current folder, so it still works for reading the file
    // just below.
    std::string file = shownPath(options_.scenarioDir + "/" + name + kScenarioEnding);
    Scenario scenario{name, "listed", file, {}, file};
    std::string error;
    if (!readScenarioFile(file, scenario.text, error)) {
        return answer(404, error, *driver_.snapshot());
    }
    return play(std::move(scenario), to);
}

// Checks the request before changing anything, so a bad "to" leaves the open scenario in place.
// After that scenario_ is replaced at once, even if the host then fails to start or refuses the
// file.
Answer Player::play(Scenario scenario, const json& to)
{
    if (options_.host.empty()) {
        return answer(503, "this workbench has no scenario player", *driver_.snapshot());
    }
    std::string notPlayed;
    if (!playsTo(to, notPlayed)) {
        return answer(400, notPlayed, *driver_.snapshot());
    }
    // One opening at a time, and none waits on another: a second one while
    // the first starts its host is refused, as an action while the host is
    // busy is.
    if (opening_.exchange(true)) {
        return answer(503, "a scenario is opening already: try again once it has opened",
                      *driver_.snapshot());
    }
    // However the opening ends, the page is told it has.
    struct Opened {
        std::atomic<bool>& opening;
        SessionDriver& driver;
        ~Opened()
        {
            // A flag still set here means the job has not cleared it, as when the host did not
            // start; the last page composed still says starting, so it is published again.
            if (opening.exchange(false)) {
                driver.republish();
            }
        }
    } opened{opening_, driver_};
    // The job needs a copy of its own: the original is moved into scenario_, which belongs to
    // lock_.
    Scenario named = scenario;
    bool first = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        scenario_ = std::move(scenario);
        first = !started_;
        started_ = true;
    }
    // Each scenario plays in a fresh host: a module's records exist once a
    // process, and nothing of an earlier run may leak into this one.
    auto limit = options_.startLimit + std::chrono::seconds(5);
    bool started = true;
    if (first) {
        driver_.start();
        // The limit is the driver's own startLimit plus five seconds, so the driver can settle a
        // slow start before this wait gives up: with 60 s the wait lasts 65 s, the figure the
        // message below names.
        started = driver_.waitStarted(limit);
    }
    // The modules may have been reloaded since the host started.
    std::vector<std::string> command = hostCommand();
    // The very first host is already fresh and is kept, unless its command changed since the
    // constructor stored it. Every later opening restarts, even with the same command.
    if (started && (!first || command != startedWith_)) {
        started = driver_.restart(limit, {}, SessionDriver::Launch{command, {}});
        startedWith_ = command;
    }
    std::shared_ptr<const Snapshot> now = driver_.snapshot();
    if (!started) {
        return answer(503,
                      "the player's host has not started within " +
                          std::to_string(limit.count() / 1000) + " s: start again",
                      *now);
    }
    if (now->status != HostStatus::Ready) {
        return answer(503, refusalFor(now->status, now->message).message, *now);
    }
    std::optional<Refusal> refused;
    // Captures by value because the wait below is bounded, and the job may still need the scenario
    // after this call has returned.
    auto ticket = driver_.submit(
        [this, named, to](HostLine& host) {
            // The state after this job is the opened scenario's.
            struct Done {
                std::atomic<bool>& opening;
                ~Done() { opening = false; }
            } done{opening_};
            std::optional<json> played = host.ask(playLine(named));
            if (!played) {
                return JobResult{host.lost(), {}};
            }
            // A reply without "ok" counts as failed. Several failures are joined with "; " before
            // they are put into the person's words.
            if (!played->value("ok", false)) {
                std::string why;
                for (const json& failure : played->value("failures", json::array())) {
                    why += (why.empty() ? "" : "; ") + failure.get<std::string>();
                }
                return JobResult{Refusal{400, inPersonsWords(why, named, options_.folder)}, {}};
            }
            std::string step =
                openingStep(to, played->value("play", json::object()).value("lines", 0));
            // An empty step leaves the scenario where playing it put it. Only a lost host is a
            // refusal here; lines that fail during this step do not undo the opening.
            if (!step.empty() && !host.ask(step)) {
                return JobResult{host.lost(), {}};
            }
            return JobResult{};
        },
        refused);
    if (refused) {
        return answer(refused->status, refused->message, *driver_.snapshot());
    }
    std::shared_ptr<const Snapshot> after;
    JobResult result = driver_.wait(ticket, options_.stepWait, after);
    return result.refusal ? answer(result.refusal->status, result.refusal->message, *after)
                          : answer(200, {}, *after);
}

Answer Player::step(const json& body)
{
    json to = body.contains("to") ? body["to"] : json();
    std::shared_ptr<const Snapshot> now = driver_.snapshot();
    // Taken from the session in the latest snapshot, not from scenario_, so a scenario that never
    // got as far as playing counts as none open.
    const json play = now->session->value("play", json());
    if (!play.is_object()) {
        return answer(409, "no scenario is open: choose one first", *now);
    }
    std::string why;
    std::string command = stepCommand(to, play.value("lines", 0), why);
    // An empty command is how stepCommand refuses "to"; the reason is in `why`.
    if (command.empty()) {
        return answer(400, why, *now);
    }
    // A line behind the one reached: the scenario again from its start.
    if (to.is_number_integer() && to.get<int64_t>() <= play.value("line", 0)) {
        return open({{"again", true}, {"to", to}});
    }
    std::optional<Refusal> refused;
    auto ticket = driver_.submit(
        [command](HostLine& host) {
            std::optional<json> stepped = host.ask(command);
            if (!stepped) {
                return JobResult{host.lost(), {}};
            }
            // A step that failed lines did its work; one refused did none.
            if (!stepped->value("ok", false) && !stepped->contains("ran")) {
                return JobResult{Refusal{409, failuresOf(*stepped)}, {}};
            }
            return JobResult{};
        },
        refused);
    if (refused) {
        return answer(refused->status, refused->message, *now);
    }
    std::shared_ptr<const Snapshot> after;
    // The wait is limited by stepWait; `after` is the snapshot it hands back, and its version goes
    // into the answer whether or not the step was refused.
    JobResult result = driver_.wait(ticket, options_.stepWait, after);
    return result.refusal ? answer(result.refusal->status, result.refusal->message, *after)
                          : answer(200, {}, *after);
}

}  // namespace host::serve
