// The scenario runner's inner parts, shared by its files: running and
// reporting (scenario_runner.cpp), the words of its messages
// (scenario_messages.cpp), the commands that drive the gauges and the
// simulator (scenario_commands.cpp, gauge_loading.cpp, panel_commands.cpp)
// and the expectations (scenario_expectations.cpp).
#pragma once

#include "host/aircraft/simulated_aircraft.h"
#include "host/aircraft/simulator_names.h"
#include "host/module/gauge_names.h"
#include "host/module/shared_block_view.h"
#include "host/panel/panel_screen.h"
#include "host/render/gauge_pictures.h"
#include "host/scenario/scenario.h"
#include "host/scenario/scenario_words.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host::scenario {

using Words = std::vector<Word>;

// What one element shows, to print what a command changed.
struct ElementView {
    std::string text;
    uint32_t state;
    Highlight highlight;
    bool operator==(const ElementView&) const = default;
};

struct GaugeSlot {
    std::string name;
    const GaugeNames* names = nullptr;
    std::unique_ptr<LoadedGauge> gauge;
    std::unique_ptr<GaugePictures> pictures;
    std::string bitmapError;
    bool installed = false;
    bool refreshed = false;  // updated since install: its texts are worth printing
    // The line of an `install` that failed while the gauge was not installed:
    // until it is, the later lines that need it are skipped, not failed.
    int installFailedAt = 0;
    bool skipTold = false;  // the first line skipped for it has said why
    std::vector<ElementView> shown;
};
std::string hex(uint32_t value);
std::string numberText(double value);
std::string eventText(const KeyEventSent& sent);
// The events in order; a long list shows its first few and how many there were.
std::string eventList(const std::vector<KeyEventSent>& events, size_t dropped = 0);
std::string highlightText(Highlight highlight);
// The block has not that many bytes from that offset: a read that cannot be.
std::string noBytesAt(int64_t offset, size_t count);
// "; did you mean ...?" of the gauge's mouse areas nearest a word that names
// none of them, or "".
std::string areaSuggestion(const GaugeSlot& slot, const std::string& word);
// Equal, or within a relative 1e-9; a zero's sign counts, NaN matches NaN.
bool closeEnough(double actual, double expected);

class ScenarioRunner {
public:
    ScenarioRunner(const std::string& fileName, const ScenarioOptions& options, std::ostream& out)
        : fileName_(fileName), options_(options), out_(out)
    {
    }

    ScenarioResult run(const std::string& text);

    // The same run a line at a time, for a program that steps through a
    // scenario: hold() takes the whole text, playLine() runs its next line
    // (false when none is left or the run stopped) and finish() ends the run
    // with run()'s closing checks and lines.
    void hold(const std::string& text);
    bool playLine();
    void finish();
    // The number of the line that ran last (0 before the first), of the
    // lines held, and whether the run is over: every line ran, or it stopped.
    int line() const { return line_; }
    int lineCount() const { return static_cast<int>(held_.size()); }
    bool over() const { return stopped_ || next_ >= held_.size(); }
    int commandsRun() const { return commandsRun_; }
    // The text of a line held (numbered from 1), or an empty one.
    const std::string& heldLine(int line) const;

    // One line as the next of a scenario, for a session that takes commands
    // as they come (the repl): the same execution as run(), line by line.
    // A command that stopped a scenario does not stop the session.
    void runOne(const std::string& line);
    // What the last line failed, and the key events it sent.
    const std::vector<std::string>& lineFailures() const { return lineFailures_; }
    const std::vector<KeyEventSent>& lineEvents() const { return commandEvents_; }
    const ScenarioResult& result() const { return result_; }

    // The session as it stands, for a program that shows it.
    const std::vector<std::unique_ptr<GaugeSlot>>& gauges() const { return gauges_; }
    const GaugeSlot* current() const { return current_; }
    const SimulatedAircraft& aircraft() const { return aircraft_; }
    const Variables& variables() const { return variables_; }
    // The panel open in the session, or null.
    const panel::PanelScreen* panel() const { return panel_.get(); }
    // The block's bytes, opened on first use; false when it cannot be opened.
    bool blockBytes(std::string& bytes, std::string& error);

private:
    struct Command {
        const char* name;
        void (ScenarioRunner::*run)(const Words& words);
    };
    static const Command kCommands[];
    static const Command kExpectations[];

    void runLine(const std::string& line);
    void notACommand(const std::string& message);
    void reportFaults();
    void printChanges();

    void fail(const std::string& message);
    void stop(const std::string& message);
    // A line that cannot run because an earlier line failed: it is skipped,
    // not counted as a failure, and only the first skipped for that line
    // says so, naming it; one mistake is reported once, and every later
    // mistake still at its own line.
    void skip(bool& told, const std::string& why);
    // The line's "file:line: " (none for a run of no file) and the message.
    void print(const std::string& message);
    void check(bool ok, const std::string& message);
    bool usage(const Words& words, size_t least, size_t most, const char* form);
    // A count, time or point within its limits; fails the line naming `what`.
    std::optional<double> quantity(const Word& word, Quantity quantity, const char* what);
    // A variable and a value for it, as `set` and `expect variable` read
    // them: a whole number for a variable kept as an integer, else any
    // number. Fails the line when either word is not one.
    struct VariableValue {
        VariableInfo variable;
        int64_t integer;
        double number;
    };
    std::optional<VariableValue> variableValue(const Word& name, const Word& value);
    GaugeSlot* currentGauge();
    GaugeSlot* installedGauge();
    // An update that found no gauge installed: skipped when a gauge's
    // install failed, else a failure.
    void noGaugeInstalled();
    // In a line skipped for the current gauge's failed install, an element
    // (or a mouse area) named nowhere in the gauge's table still fails the
    // line: a typo there is reported at its own line too.
    void checkSkippedName(const std::string& word, bool area);
    bool element(const Words& words, size_t at, GaugeSlot*& slot, int& number);
    bool openBlock();
    std::vector<ElementView> viewOf(GaugeSlot& slot);

    void load(const Words& words);
    // Loads the module at path as a gauge named wanted (or its short name,
    // or the file's stem) and makes it current; null after stopping the run.
    GaugeSlot* loadSlot(const std::string& path, const std::string& wanted);
    void gauge(const Words& words);
    void install(const Words& words);
    void query(const Words& words);
    void initialize(const Words& words);
    void update(const Words& words);
    void generate(const Words& words);
    void draw(const Words& words);
    void kill(const Words& words);
    void set(const Words& words);
    void select(const Words& words);
    void advance(const Words& words);
    void runFor(const Words& words);
    bool updateAll();
    // Takes one unit of the run's work budget; false (and the run stopped)
    // when it is spent.
    bool spend();
    void click(const Words& words);
    void expect(const Words& words);
    void write(const Words& words);
    void wait(const Words& words);
    void render(const Words& words);
    void show(const Words& words);
    void echo(const Words& words);

    void expectText(const Words& words);
    void expectHighlight(const Words& words);
    void expectState(const Words& words);
    void expectResult(const Words& words);
    void expectEvents(const Words& words);
    void expectSelection(const Words& words);
    void expectVariable(const Words& words);
    void expectArea(const Words& words);
    void expectBlock(const Words& words);
    void expectPicture(const Words& words);
    void expectScreen(const Words& words);
    void expectAreas(const Words& words);
    // The name of `expect picture` or `expect screen`, when it may take it
    // (else the line fails, saying what is wrong with it); then the picture
    // taken held against it.
    std::optional<std::string> pictureName(const Words& words);
    void holdTaken(const RgbImage& taken, const std::string& name);

    // A panel on a screen (panel_commands.cpp).
    void openPanel(const Words& words);
    void screen(const Words& words);
    void shift(const Words& words);
    void clickScreen(const Words& words);
    void renderScreen(const Words& words);
    bool drawScreenHere(RgbImage& screen, std::vector<TextBox>& boxes);
    // A screen size from a word, a panel open, the slot of a loaded gauge
    // (null for none): each fails the line, where it has to, saying why.
    std::optional<panel::ScreenSize> screenSize(const Word& word);
    bool panelOpen();
    GaugeSlot* slotOf(const LoadedGauge* gauge);

    std::string fileName_;
    int line_ = 0;
    std::vector<std::string> held_;
    size_t next_ = 0;
    ScenarioOptions options_;
    std::ostream& out_;
    ScenarioResult result_;
    bool stopped_ = false;
    int commandsRun_ = 0;
    int64_t workDone_ = 0;
    static constexpr size_t kLongestLine = 1000;
    static constexpr int kLinesNotCommandsAllowed = 5;
    int linesNotCommands_ = 0;
    std::vector<std::string> lineFailures_;
    // The line of a `gauge` that named no loaded gauge, or a `load` of a
    // misspelt gauge: until a `gauge` or a `load` makes one current, the
    // lines that need it are skipped.
    int noGaugeSince_ = 0;
    bool noGaugeTold_ = false;
    // The line of each `expect picture` name: one name, one moment.
    std::map<std::string, int> pictureLines_;
    // What --update-pictures did, for the closing lines.
    int picturesNew_ = 0;
    int picturesChanged_ = 0;
    int picturesUnchanged_ = 0;

    Variables variables_;
    SimulatedAircraft aircraft_{variables_};
    std::vector<std::unique_ptr<GaugeSlot>> gauges_;
    GaugeSlot* current_ = nullptr;
    std::unique_ptr<panel::PanelScreen> panel_;
    // Key events since the last `expect events` and during the command now
    // running: the first kKeptEvents of each, the rest counted.
    static constexpr size_t kKeptEvents = 10000;
    std::vector<KeyEventSent> events_;
    size_t eventsDropped_ = 0;
    std::vector<KeyEventSent> commandEvents_;
    size_t commandEventsDropped_ = 0;
    SharedBlockView block_;
};

}  // namespace host::scenario
