// The workbench's panel on a screen: the project's panels listed and one
// opened by name, or one a person chose (panel_uploads.h), each opened by
// starting the host afresh with `panel <panel.cfg> <W>x<H>` as its first
// command, which the session's log (and so every reload's replay) and a
// recording then hold first; the screen resized, a window shown or hidden
// as Shift+N does, a click in the screen's pixels. Restarting the host
// (workbench_actions.cpp) goes back to the two gauges as a session starts.
#include "host/panel/panel_config.h"
#include "host/panel/panel_layout.h"
#include "host/scenario/scenario_words.h"
#include "host/serve/http_answers.h"
#include "host/serve/panel_uploads.h"
#include "host/serve/repl_answers.h"
#include "host/serve/workbench.h"
#include "host/serve/workbench_player.h"

#include <algorithm>
#include <filesystem>

namespace host::serve {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A session's start waits long: under Wine a host takes seconds to start.
constexpr std::chrono::milliseconds kSessionStartWait{60000};
// Both the listing and the opening of a listed panel use this name: a folder without such a file
// is not offered.
constexpr char kPanelFile[] = "panel.cfg";
// Bounds the number a click may carry, not the current screen: a click at x 5000 on a screen 800
// wide passes this check and is left to the host to judge.
constexpr int32_t kLargestScreenPoint = 32767;

// {"width": W, "height": H} within the screen sizes a panel is shown at.
std::optional<panel::ScreenSize> screenSizeOf(const json& body, std::string& why)
{
    // Reads 64 bits and checks the range before narrowing, so 4294968320 is refused instead of
    // wrapping round to 1024. A text such as "800" or a fraction is no integer and gives nothing,
    // as a missing key does.
    auto whole = [&](const char* name) -> std::optional<int32_t> {
        auto found = body.find(name);
        if (found == body.end() || !found->is_number_integer()) {
            return std::nullopt;
        }
        int64_t value = found->get<int64_t>();
        if (value < panel::kLeastScreenExtent || value > panel::kLargestScreenExtent) {
            return std::nullopt;
        }
        return static_cast<int32_t>(value);
    };
    std::optional<int32_t> width = whole("width");
    std::optional<int32_t> height = whole("height");
    if (!width || !height) {
        why = "a screen is a whole \"width\" and \"height\", each " +
              std::to_string(panel::kLeastScreenExtent) + " to " +
              std::to_string(panel::kLargestScreenExtent) + " pixels";
        return std::nullopt;
    }
    return panel::ScreenSize{*width, *height};
}

// Gives 1024 by 768 as "1024x768", the form used in both the `panel` and the `screen` command.
std::string sizeWord(panel::ScreenSize size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

}  // namespace

// Lists the folders directly below panelDir that hold a panel.cfg. A folder that cannot be read
// gives an empty list, not an exception. openPanel checks a requested name against this same list,
// so a change to the filter also changes what can be opened.
std::vector<std::string> Workbench::panelListing() const
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(options_.panelDir, error)) {
        std::string name = entry.path().filename().string();
        // Kept apart from the iteration's own error: an entry whose type cannot be read counts as
        // no panel and is skipped.
        std::error_code unread;
        if (isPlainName(name) && entry.is_directory(unread) &&
            fs::is_regular_file(entry.path() / kPanelFile, unread)) {
            names.push_back(name);
        }
    }
    // A directory is walked in no set order, so sorting keeps the list the same from one request
    // to the next.
    std::sort(names.begin(), names.end());
    return names;
}

json Workbench::panelState() const
{
    // Without an open panel the state is JSON null, not an object with empty fields.
    if (!panel_.open()) {
        return json();
    }
    return {{"name", panel_.name}, {"origin", panel_.origin}, {"file", panel_.file}};
}

// Restarts the host either with the panel's commands or, for an opening that is not open, with the
// workbench's usual set-up. Returns true when the session is ready and the panel, if any, opened;
// otherwise `refused` says why. thenRun is called only if the opening was not refused, and with
// dataLock_ held, so it must not lock that mutex again.
bool Workbench::startSession(const PanelOpening& opening, const std::function<void()>& thenRun,
                             std::optional<Refusal>& refused)
{
    refused.reset();
    // What the panel's opening came to in the new host, told by the
    // driver's thread before it runs what follows a start.
    auto openingRefused = std::make_shared<std::optional<Refusal>>();
    SessionDriver::Launch launch;
    // A panel replaces the usual set-up: the set-up list stays empty and the panel's commands run
    // in afterSetUp, where their answers can be examined.
    launch.setUp = opening.open() ? std::vector<std::string>{} : kWorkbenchSetUp;
    if (opening.open()) {
        // The commands are copied and the outcome is shared, because restart may give up waiting
        // while the start goes on; references to this call's locals would then dangle.
        launch.afterSetUp = [commands = opening.commands, openingRefused](HostLine& host) {
            std::optional<json> reply = host.run(commands);
            if (!reply) {
                *openingRefused = host.lost();
                return;
            }
            const json& answers = reply->value("answers", json::array());
            for (const json& answer : answers) {
                if (refusedByHost(answer)) {
                    *openingRefused = Refusal{400, failuresOf(answer)};
                    return;
                }
            }
            // Catches a run cut short without an answer that itself refuses: "panel ..." and
            // "update" need two answers, so one alone is a refusal, told from the whole reply.
            if (answers.size() != commands.size()) {
                *openingRefused = Refusal{400, failuresOf(*reply)};
            }
        };
    }
    bool finished = driver_.restart(
        kSessionStartWait,
        [this, opening, openingRefused, thenRun] {
            std::lock_guard<std::mutex> guard(dataLock_);
            // Cleared even if the panel was refused: the commands logged for the previous host do
            // not describe the new one, and a replay must not bring them back.
            sessionLog_.clear();
            if (*openingRefused) {
                panel_ = PanelOpening{};  // the host holds nothing
                return;
            }
            panel_ = opening;
            sessionLog_.add(opening.commands);
            if (thenRun) {
                thenRun();
            }
        },
        std::move(launch));
    std::shared_ptr<const Snapshot> after = driver_.snapshot();
    // The order matters. An unfinished start is reported first, since the shared outcome may still
    // be written by the driver's thread; next comes a host that is not ready; the panel's own
    // refusal is read last, when the start is known to be over.
    if (!finished) {
        refused = Refusal{503, "the host is still starting"};
    } else if (after->status != HostStatus::Ready) {
        refused = refusalFor(after->status, after->message);
    } else if (*openingRefused) {
        refused = Refusal{openingRefused->value().status,
                          "the panel does not open: " + openingRefused->value().message};
    } else {
        // Reached only on success, so a failed start deletes no chosen panel's files. They go when
        // a later session starts well.
        keepOnlyOpenChosenPanel(opening);
    }
    return !refused;
}

void Workbench::keepOnlyOpenChosenPanel(const PanelOpening& open) const
{
    // For a chosen file ".../3/panel.cfg" the kept folder is ".../3". For a listed panel or none,
    // the path is empty, equals no entry, and everything in the folder is removed. Paths are
    // compared as written, not resolved, so the file must begin with chosenPanels spelled as in
    // the options, which is how openPanel builds it.
    fs::path kept = open.origin == "chosen" ? fs::path(open.file).parent_path() : fs::path();
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(options_.chosenPanels, error)) {
        if (entry.path() != kept) {
            std::error_code ignored;
            fs::remove_all(entry.path(), ignored);
        }
    }
}

Answer Workbench::openPanel(const json& body)
{
    std::string why;
    // The size is checked before the opening flag is taken, so a malformed request never makes
    // another one wait or fail.
    std::optional<panel::ScreenSize> size = screenSizeOf(body, why);
    if (!size) {
        return answer(400, why, {}, *driver_.snapshot());
    }
    // One opening at a time, and none waits on another.
    if (opening_.exchange(true)) {
        return answer(503, "a panel is opening already: try again once it has opened", {},
                      *driver_.snapshot());
    }
    // Clears the flag on every way out below. It is declared after the exchange, so a second
    // request that was turned away does not clear the flag of the first.
    struct Opened {
        std::atomic<bool>& opening;
        ~Opened() { opening = false; }
    } opened{opening_};
    PanelOpening opening;
    auto upload = body.find("upload");
    if (upload != body.end()) {
        UploadRefusal refusal;
        std::optional<std::vector<PanelFile>> files = readPanelUpload(*upload, refusal);
        if (!files) {
            return answer(refusal.status, refusal.message, {}, *driver_.snapshot());
        }
        unsigned number = 0;
        {
            std::lock_guard<std::mutex> guard(dataLock_);
            // Each upload gets a new number and so a folder of its own: after 2 comes 3. The files
            // of the panel now open are not overwritten while the new one is tried.
            number = ++chosenPanels_;
        }
        std::string error;
        opening.file =
            keepPanelUpload(*files, options_.chosenPanels + "/" + std::to_string(number), error);
        // An empty path is how keepPanelUpload reports failure; the reason is in `error`.
        if (opening.file.empty()) {
            return answer(500, "the chosen panel could not be kept: " + error, {},
                          *driver_.snapshot());
        }
        opening.origin = "chosen";
        opening.name = "your own panel (" + std::to_string(files->size()) + " files)";
    } else {
        std::string name = textField(body, "name");
        std::vector<std::string> names = panelListing();
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            return answer(404,
                          "no panel named " + quoteText(name) + " in " + options_.panelDir +
                              " (a folder of it holding a panel.cfg)",
                          {}, *driver_.snapshot());
        }
        opening.file = options_.panelDir + "/" + name + "/" + kPanelFile;
        opening.origin = "listed";
        opening.name = name;
    }
    opening.commands = {"panel " + quotedWord(opening.file) + " " + sizeWord(*size), "update"};
    // A recording started with the session before: it ends here, whole.
    {
        // The lock is dropped before startSession, whose callback takes the same mutex on the
        // driver's thread; held across the wait, it would block the very start being waited for.
        // The recording has ended even if the panel then fails to open.
        std::lock_guard<std::mutex> guard(dataLock_);
        recorder_.stop();
        running_ = false;
    }
    std::optional<Refusal> refused;
    if (!startSession(opening, {}, refused)) {
        // A panel that does not open leaves the session a fresh one of the
        // two gauges, not a host holding nothing.
        std::optional<Refusal> again;
        // Ready here means that the host runs but refused the panel; with any other status a
        // second start is not tried. The outcome of the second start is dropped, so the person
        // reads the first refusal, with the state as it is after the fallback.
        if (driver_.snapshot()->status == HostStatus::Ready) {
            startSession(PanelOpening{}, {}, again);
        }
        return answer(refused->status, refused->message, {}, *driver_.snapshot());
    }
    return answer(200, {}, {}, *driver_.snapshot());
}

Answer Workbench::resizeScreen(const json& body)
{
    std::string why;
    std::optional<panel::ScreenSize> size = screenSizeOf(body, why);
    if (!size) {
        return answer(400, why, {}, *driver_.snapshot());
    }
    // Follows the same limits as an opening: width 1024 and height 768 become "screen 1024x768",
    // then "update".
    std::vector<std::string> commands = {"screen " + sizeWord(*size), "update"};
    return perform([this, commands](HostLine& host) { return runCommands(host, commands); });
}

Answer Workbench::shiftWindow(const json& body)
{
    auto number = body.find("window");
    // The type is tested before the number is read, and both ends of the range before it enters
    // the command: 0 is refused, 1 becomes "shift 1", and kMostWindows itself is still allowed.
    if (number == body.end() || !number->is_number_integer() || number->get<int64_t>() < 1 ||
        number->get<int64_t>() > panel::kMostWindows) {
        return answer(400,
                      "a window is shown or hidden by its Shift number, \"window\": 1 to " +
                          std::to_string(panel::kMostWindows) + " (Shift+1 is [Window00])",
                      {}, *driver_.snapshot());
    }
    std::vector<std::string> commands = {"shift " + std::to_string(number->get<int64_t>())};
    return perform([this, commands](HostLine& host) { return runCommands(host, commands); });
}

Answer Workbench::clickScreen(const json& body)
{
    // Presence is tested before each body["x"], since indexing a const JSON object by a missing
    // key is undefined.
    if (!body.contains("x") || !body["x"].is_number_integer() || !body.contains("y") ||
        !body["y"].is_number_integer()) {
        return answer(400, "a click on the screen gives whole \"x\" and \"y\"", {},
                      *driver_.snapshot());
    }
    int64_t x = body["x"].get<int64_t>();
    int64_t y = body["y"].get<int64_t>();
    if (x < 0 || y < 0 || x > kLargestScreenPoint || y > kLargestScreenPoint) {
        return answer(400, "a click lies on the screen, in its pixels", {}, *driver_.snapshot());
    }
    std::string point = std::to_string(x) + " " + std::to_string(y);
    // Runs its own job instead of runCommands because what is sent and what is noted differ: the
    // host gets a screen point, while ran() gets the gauge and area that the host answered with.
    return perform([this, point](HostLine& host) {
        std::vector<std::string> commands = {"click screen " + point, "update"};
        std::optional<json> reply = host.run(commands);
        if (!reply) {
            return JobResult{host.lost(), {}};
        }
        const json& answers = reply->value("answers", json::array());
        // As on a panel, a click where no gauge's area is does nothing.
        if (!answers.empty() && answers[0].contains("area") && answers[0]["area"].is_null()) {
            // A miss is a note in the second field and no Refusal, so it has to be told apart
            // before the loop below looks for refusals. The point "120 45" is split at its space
            // to read (120, 45).
            return JobResult{{},
                             "nothing on the screen takes a click at (" +
                                 point.substr(0, point.find(' ')) + ", " +
                                 point.substr(point.find(' ') + 1) + ")"};
        }
        for (const json& answer : answers) {
            if (refusedByHost(answer)) {
                return JobResult{Refusal{400, failuresOf(answer)}, {}};
            }
        }
        // The count comes first so that answers[0] exists, and the gauge must be a string before
        // it is put into the recorded command.
        if (answers.size() != commands.size() || !answers[0].value("gauge", json()).is_string()) {
            return JobResult{Refusal{400, failuresOf(*reply)}, {}};
        }
        // The recording names the gauge and its area, as a scenario does,
        // whatever the screen's size.
        ran({"gauge " + answers[0]["gauge"].get<std::string>(),
             "click " + answers[0]["area"].get<std::string>(), "update"});
        return JobResult{};
    });
}

void Workbench::panelRoutes(http::Server& server)
{
    server.get("/api/panel/list", [this](const http::Request&, http::Response& response) {
        // The list is read afresh for each request, so a panel folder added meanwhile appears
        // without a restart. The screen limits are the constants screenSizeOf checks, so the page
        // and the check agree.
        response.setContent(jsonText(json{{"folder", options_.panelDir},
                                          {"panels", panelListing()},
                                          {"screen",
                                           {{"least", panel::kLeastScreenExtent},
                                            {"largest", panel::kLargestScreenExtent}}},
                                          {"upload",
                                           {{"files", kMostPanelFiles},
                                            {"largestFile", kLargestPanelFile},
                                            {"largest", kLargestPanelUpload}}}}),
                            kJson);
    });
}

}  // namespace host::serve
