// The session on the real .gau files: the Windows build of the host under
// Wine, started as `scripts/win32-env.sh run zeltra-host.exe repl` and spoken
// to in the repl's JSON lines. That build does not draw, so pictures are
// drawn here from the state it reports: the elements' texts, highlights and
// icon states the real modules produced, laid over the records of the native
// build of the same gauge (one source, the same tables) and painted with the
// bitmaps read from the .gau file itself.
#include "host/module/gauge_names.h"
#include "host/render/gauge_pictures.h"
#include "host/render/png_writer.h"
#include "host/serve/session.h"
#include "platform/child_process.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>

namespace host::serve {

namespace {

// Under qemu a first answer takes Wine's start-up; later ones are quick.
constexpr int kFirstAnswerMilliseconds = 120000;
// Holds from the second answer of a child on; launch goes back to the longer limit.
constexpr int kAnswerMilliseconds = 30000;

// A native twin of one gauge, whose element states take what the Windows
// host reports before each picture.
struct Mirror {
    LoadedGauge gauge;
    GaugePictures pictures;
};

// Sends the child one line and reads one back. Once ended_ holds a reason, every question is
// turned down until a restart; the mirrors stay through restarts, since they depend on the gauges'
// files and not on the child.
class WineSession : public Session {
public:
    // Starts nothing: begin must succeed before the first question.
    WineSession(const std::string& root, const std::string& windowsHost, const std::string& gauDir,
                const std::vector<std::string>& hostOptions, const ScenarioOptions& nativeOptions)
        : root_(root),
          windowsHost_(windowsHost),
          gauDir_(gauDir),
          hostOptions_(hostOptions),
          native_(nativeOptions)
    {
    }

    // The child is stopped before the environment it runs in. The script's status is dropped, as a
    // destructor has nobody to report it to.
    ~WineSession() override
    {
        child_.stop();
        std::string stop = "'" + root_ + "/scripts/win32-env.sh' stop >/dev/null 2>&1";
        [[maybe_unused]] int ignored = std::system(stop.c_str());
    }

    // Brings up Wine's environment, then the host in it. The script's output goes to stderr, which
    // leaves this process's stdout to its own use.
    bool begin(std::string& error)
    {
        std::string start = "'" + root_ + "/scripts/win32-env.sh' start >&2";
        if (std::system(start.c_str()) != 0) {
            error = "Wine does not start (scripts/win32-env.sh start)";
            return false;
        }
        return launch(error);
    }

    // Any failure here is final for this child: it stores the reason in ended_, stops the child
    // and returns nothing, and later calls return nothing without sending.
    std::optional<nlohmann::json> ask(const std::string& line) override
    {
        if (!ended_.empty()) {
            return std::nullopt;
        }
        std::string answer;
        if (!child_.sendLine(line) ||
            !child_.readLine(answer, answered_ ? kAnswerMilliseconds : kFirstAnswerMilliseconds)) {
            // Read before the child is stopped, to tell a host that is too slow from one that has
            // gone.
            bool running = child_.running();
            ended_ = running ? "the Windows host gave no answer in time" : describeEnd();
            child_.stop();
            return std::nullopt;
        }
        answered_ = true;
        // Parsed without exceptions: bad text comes back as discarded. An answer must be an object
        // with "ok"; the message quotes at most 80 characters of anything else.
        nlohmann::json parsed = nlohmann::json::parse(answer, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("ok")) {
            ended_ = "the Windows host answered something other than JSON: " + answer.substr(0, 80);
            child_.stop();
            return std::nullopt;
        }
        return parsed;
    }

    // Asks the child nothing: the picture comes from the state given. The entry of that name picks
    // a mirror, its reported elements overwrite the mirror's, and the mirror is drawn. On failure
    // png is left as it was.
    bool picture(const std::string& gauge, const nlohmann::json& state,
                 std::vector<unsigned char>& png, std::string& error) override
    {
        // What the Windows host reported, read with care: it is another program's answer.
        // Kept by name, not a temporary: shown points into it after the loop.
        static const nlohmann::json kNoGauges = nlohmann::json::array();
        auto listed = state.is_object() ? state.find("gauges") : state.end();
        const nlohmann::json& gauges =
            listed != state.end() && listed->is_array() ? *listed : kNoGauges;
        // Stays null when no entry has both the name and elements; of several that do, the last is
        // taken.
        const nlohmann::json* shown = nullptr;
        for (const auto& entry : gauges) {
            if (entry.is_object() && entry.value("name", std::string()) == gauge &&
                entry.contains("elements")) {
                shown = &entry;
            }
        }
        if (shown == nullptr) {
            error = gauge + " is not installed";
            return false;
        }
        // Looked up by the entry's "gauge", not by the name asked for, so two entries of one gauge
        // share a mirror.
        Mirror* mirror = mirrorOf(shown->value("gauge", std::string()), error);
        if (mirror == nullptr) {
            return false;
        }
        for (const auto& element : shown->at("elements")) {
            if (!element.is_object()) {
                continue;
            }
            // Element 0 and numbers past the native table are passed over: with 12 elements, 1 to
            // 11 are taken.
            size_t number = element.value("number", size_t{0});
            if (number == 0 || number >= mirror->gauge.elements().size()) {
                continue;
            }
            ElementState& target = mirror->gauge.element(number);
            if (target.element->kind == KindString && element.contains("text")) {
                std::string text = element.value("text", std::string());
                // Cleared first, so that nothing of a longer earlier text remains, and one byte is
                // kept for the closing zero: 12 characters into a buffer of 9 leave the first 8.
                std::fill(target.text.begin(), target.text.end(), '\0');
                std::copy_n(text.begin(), std::min(text.size(), target.text.size() - 1),
                            target.text.begin());
                // The highlight the real module's host computed, drawn as it is.
                auto& record = *reinterpret_cast<StringElement*>(target.element);
                // A pair such as [2, 4] sets first to 2 and last to 4. Without a pair both become
                // -1, so that the highlight of an earlier picture does not stay in the mirror.
                auto highlight = element.find("highlight");
                bool any = highlight != element.end() && highlight->size() == 2;
                record.selectionList = nullptr;
                record.highlightFirst = static_cast<int16_t>(any ? (*highlight)[0].get<int>() : -1);
                record.highlightLast = static_cast<int16_t>(any ? (*highlight)[1].get<int>() : -1);
            } else if (target.element->kind == KindIcon) {
                // An icon reported without a state falls back to state 0.
                target.iconState = element.value("state", uint32_t{0});
            }
        }
        RgbImage image;
        if (!mirror->pictures.draw(mirror->gauge, 0, image, error)) {
            return false;
        }
        png = encodePng(image);
        return true;
    }

    // Only the child is started anew; Wine's environment is left as begin set it up.
    bool restart(std::string& error) override
    {
        child_.stop();
        return launch(error);
    }

    // Also finds a child that went away between two questions. A reason already stored is kept, so
    // the first cause is the one told.
    std::string ended() override
    {
        if (ended_.empty() && !child_.running()) {
            ended_ = describeEnd();
        }
        return ended_;
    }

    bool drawsFromState() const override { return true; }
    const char* kind() const override { return "wine"; }

private:
    // Clearing ended_ opens ask again, and clearing answered_ gives the new child the long first
    // limit. The caller's options follow the fixed arguments.
    bool launch(std::string& error)
    {
        ended_.clear();
        answered_ = false;
        std::vector<std::string> command = {
            root_ + "/scripts/win32-env.sh", "run", windowsHost_, "repl", "--module-dir", gauDir_};
        command.insert(command.end(), hostOptions_.begin(), hostOptions_.end());
        return child_.start(command, error);
    }

    std::string describeEnd()
    {
        std::string how = child_.endText();
        return "the Windows host " + (how.empty() ? std::string("ended") : how);
    }

    // Loads a gauge's mirror at its first picture and keeps it. A failed load is not kept, so the
    // next picture tries again. The pointer stays good while the session lives, as entries are
    // never removed.
    Mirror* mirrorOf(const std::string& gaugeName, std::string& error)
    {
        auto found = mirrors_.find(gaugeName);
        if (found != mirrors_.end()) {
            return found->second.get();
        }
        const GaugeNames* names = findGaugeNames(gaugeName);
        if (names == nullptr) {
            error = "no picture of " + gaugeName + ": the workbench draws only its own gauges";
            return nullptr;
        }
        // Code and tables come from the native module's folder, the bitmaps from the .gau file in
        // gauDir_.
        std::string native = gaugeModulePath(*names, native_.moduleDir);
        auto mirror = std::make_unique<Mirror>();
        if (!mirror->gauge.load(native)) {
            error = "no picture of " + gaugeName + ": " + mirror->gauge.error();
            return nullptr;
        }
        if (!mirror->pictures.loadBitmaps(gauDir_ + "/" + gaugeName + ".gau", "", "", error)) {
            return nullptr;
        }
        mirror->gauge.bitmapSizes = mirror->pictures.bitmapSizes();
        mirror->gauge.installElements(&mirror->gauge.root());
        // Stored only now that module, bitmaps and elements are all in place, so a mirror found in
        // the map is complete.
        return (mirrors_[gaugeName] = std::move(mirror)).get();
    }

    std::string root_;
    std::string windowsHost_;
    std::string gauDir_;
    std::vector<std::string> hostOptions_;
    ScenarioOptions native_;
    ChildProcess child_;
    // Empty while questions may be asked; otherwise why the host ended.
    std::string ended_;
    bool answered_ = false;
    std::map<std::string, std::unique_ptr<Mirror>> mirrors_;
};

}  // namespace

// Returns null after printing the reason when Wine or the host does not start; the session's
// destructor then still stops both.
std::unique_ptr<Session> makeWineSession(const std::string& repositoryRoot,
                                         const std::string& windowsHost, const std::string& gauDir,
                                         const std::vector<std::string>& hostOptions,
                                         const ScenarioOptions& nativeOptions)
{
    auto session = std::make_unique<WineSession>(repositoryRoot, windowsHost, gauDir, hostOptions,
                                                 nativeOptions);
    std::string error;
    if (!session->begin(error)) {
        std::cerr << "zeltra-host serve --wine: " << error << "\n";
        return nullptr;
    }
    return session;
}

}  // namespace host::serve
