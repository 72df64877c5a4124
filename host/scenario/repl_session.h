// A scenario session that takes its commands one at a time and answers each
// with one line of JSON: what `zeltra-host repl` speaks on its standard input
// and output, and what the workbench's server speaks to it as a child
// process, on the native modules or under Wine. Every line is a scenario
// command (scenario.h) run by the scenario runner itself, except:
//
//   state        the whole session as JSON: gauges with their texts, icon
//                states and mouse areas, the watched variables, the
//                selection, the clock, the "NDPassData" bytes, the log and
//                the panel open (below)
//
// A session can also play a scenario file a line at a time, as `zeltra-host
// run` runs it (the same runner, the same line numbers, messages and
// refusals), for a program that steps through it:
//
//   play <file>      hold the scenario, its messages naming it as given, its
//                    paths and approved pictures taken from its folder; only
//                    in a fresh session (a module's records exist once a
//                    process), and then nothing but the steps, `state` and
//                    a request of no commands (below)
//   play <file> gauges-only
//                    the same for a scenario someone else sent (a link): it
//                    loads mcp and fmc and no file a path names, and opens
//                    no panel, so that no scenario runs code of its own
//   step             run its next line
//   step-to <N>      run lines until line N has run
//   step-to failure  run lines until one fails
//
// A step answers {"ok":..,"version":N,"failures":[..],"output":"..",
// "ran":[{"line":N,"failures":[..],"look":{"taken":"..","difference":".."}}],
// "play":{..}}: each command line that ran with what it failed ("look": the
// pictures an `expect picture` that failed left under the output folder,
// relative to it), and "play" as `state` carries it: {"file","lines" (how
// many),"line" (the last that ran),"over","passed","failed","results":[each
// command line that ran, as in "ran"]}. Once every line ran, the run's
// closing checks follow, as the last line's. A step refused (nothing held,
// the run over) answers ok false with why.
//
// An answer: {"ok":true|false,"version":N,"failures":[..],"output":"..",
// "events":[{"event":"0x..","value":"0x..","name":".."}],"faults":[..]}
// where faults are what the host noticed the gauges do wrong (also among the
// failures), and the mistakes of a panel that `panel` opened all the same,
// and version counts the commands that ran. A click at a point, and one at a
// point of the screen (`click screen x y`), also answers "area": the name of
// the mouse area the hit test chose, or null where none takes it; the
// screen's also "gauge", the session's name of the gauge under the point.
//
// With a picture folder, `state` also draws each installed gauge whose
// texts, highlights or icon states changed since it was last drawn, writes
// it to <folder>/<gauge>.png and counts it in the gauge's "picture" number,
// so that a program reading the answer knows when to read the file again.
//
// The panel open in the session (`panel`, scenario.h) is the state's
// "panel", null when none is: {"file" (as `panel` named it), "screen":
// {"width","height"}, "windows": [{"number","title","x","y","width",
// "height","shown"}] (every window that can be shown, in number order, in
// the screen's pixels), "gauges": [{"name" (as panel.cfg names it), "gauge"
// (the session's gauge, or null when its file is not there), "window",
// "x","y","width","height"}]}. With a picture folder, the whole screen is
// drawn to <folder>/screen.png whenever its look changed (a gauge's texts,
// highlights or states, a window shown or hidden, the screen resized) and
// counted in the panel's "picture".
//
// A line that starts with "{" is a request of several commands at once:
//
//   {"commands": ["gauge mcp", "click 293 41", "update"], "state": true}
//
// They run in order until one fails for a reason other than a fault the
// gauges made (a command the host refuses stops the rest); the answer holds
// each one's answer and, when asked, the state after them:
// {"ok":..,"version":N,"answers":[..],"state":{..}}. A command here must be
// one line: one holding a line break or another control byte is refused.
//
// A program that keeps the state itself asks for what changed instead:
//
//   {"commands": [..], "state": "changes"}        (and "afresh": true)
//
// answers, besides "answers", {"changes": C, "from": F, "to": T,
// "pictures": {..}}: C turns the state this session reported as number F
// into the state now, number T (state_changes.h); F is 0, and C the whole
// state, for the first such answer and for one asked afresh. Nothing is
// written to the picture folder then: "pictures" carries each picture drawn
// since F, by the name it would be written under, as {"number","from",
// "box"}, box being the part of it that differs from picture number from,
// or the whole of it when from is 0 (repl_pictures.h).
//
// Texts travel byte for byte: each byte is the character of its number,
// U+0000 to U+00FF (host/common/latin1_text.h), and the line itself is ASCII.
#pragma once

#include "host/render/rgb_image.h"
#include "host/scenario/scenario.h"
#include "host/scenario/scenario_words.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace host {

namespace scenario {
class ScenarioRunner;
}

// The name the panel's screen is drawn under in the picture folder
// (<folder>/screen.png), as a gauge's is under its own.
constexpr char kScreenPicture[] = "screen";

// Each gauge's mouse areas as the state gives them, by the gauge, with the
// bytes of the records they were made from.
using ReplAreas = std::map<const void*, std::pair<std::string, nlohmann::json>>;

class ReplSession {
public:
    explicit ReplSession(const ScenarioOptions& options, const std::string& pictureDir = {});
    ~ReplSession();

    // One command in, one answer out.
    nlohmann::json answer(const std::string& line);
    // The whole state; with writePictures (and a picture folder), every
    // picture drawn that is not yet in its file is written.
    nlohmann::json state(bool writePictures = true);

    uint64_t version() const { return version_; }

private:
    struct LogEntry {
        uint64_t sequence;
        std::string gauge;
        bool fault;
        std::string text;
        std::string events;  // "0x10081 0x10080", "0x100AC=0x1390"
        uint64_t count;      // the same entry repeated, as a held key sends it
    };
    nlohmann::json run(const std::string& command);
    // Runs one command, its events and faults noted in the log, the runner
    // holding its events and failures; its faults as run() answers them.
    nlohmann::json perform(const std::string& command);
    // Whether a command that failed so stops the commands after it: it
    // failed, and not only for faults the gauges made (the command ran; the
    // log shows them).
    static bool stopsTheRest(size_t failures, size_t faults);
    nlohmann::json batch(const std::string& line);
    nlohmann::json play(const std::string& file, bool gaugesOnly);
    // replay <file> (repl_replay.cpp)
    nlohmann::json replay(const std::vector<Word>& words);
    nlohmann::json step(const std::vector<Word>& words);
    // Runs the next line; its result, as "ran" lists it, or null for a line
    // that held no command and failed nothing.
    nlohmann::json playLine();
    nlohmann::json playState() const;
    nlohmann::json lookOf(int line) const;
    nlohmann::json refused(const std::string& why) const;
    void note(LogEntry entry);
    nlohmann::json clickedArea(const std::string& line);
    void drawPictures(nlohmann::json& gauges, bool write);
    // What changed since the state last reported so (repl_changes.cpp).
    nlohmann::json changes(bool afresh);
    // The panel's part (repl_panel.cpp): its state, drawn with a picture
    // folder; the area a click on the screen reaches; the mistakes of a
    // panel the command just opened, as its faults.
    nlohmann::json panelState(const nlohmann::json& gauges, bool write);
    nlohmann::json screenClickArea(const std::vector<Word>& words) const;
    void notePanelMistakes(nlohmann::json& faults);

    // The last picture of a gauge: what it was drawn from and its number.
    struct Picture {
        const void* gauge = nullptr;
        nlohmann::json drawnFrom;
        uint64_t number = 0;
        uint64_t written = 0;  // the number of the picture in its file
        std::string error;
        // What it drew, empty when it could not draw; shared with the
        // pictures last reported, never copied.
        std::shared_ptr<const RgbImage> image = std::make_shared<const RgbImage>();
    };

    // A new picture kept and counted (empty: it could not be drawn); and
    // written as <folder>/<name>.png, once, where a state asks for files.
    void keepPicture(Picture& picture, RgbImage image);
    void writePicture(Picture& picture, const std::string& name);

    std::ostringstream output_;
    std::unique_ptr<scenario::ScenarioRunner> runner_;
    std::string pictureDir_;
    std::map<std::string, Picture> pictures_;
    ReplAreas areas_;
    Picture screen_;  // the panel's, its "gauge" the panel
    uint64_t version_ = 0;
    uint64_t logged_ = 0;
    std::deque<LogEntry> log_;
    ScenarioOptions options_;
    // The scenario playing: its file as given, and each command line's result.
    std::string playing_;
    nlohmann::json results_ = nlohmann::json::array();
    bool finished_ = false;
    // The state last reported as changes, its number, and the pictures it
    // held by name: their numbers and pixels.
    nlohmann::json reported_;
    uint64_t reports_ = 0;
    std::map<std::string, std::pair<uint64_t, std::shared_ptr<const RgbImage>>> reportedPictures_;
};

// The answer as the repl writes it: one line, ASCII only.
std::string replLine(const nlohmann::json& answer);

// zeltra-host repl: reads commands from in until it ends, answers on out.
int runRepl(const ScenarioOptions& options, const std::string& pictureDir, std::istream& in,
            std::ostream& out);

}  // namespace host
