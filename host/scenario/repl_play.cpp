// A repl session playing a scenario a line at a time, as `zeltra-host run`
// runs it: held, stepped, and what each line that ran did.
#include "host/common/latin1_text.h"
#include "host/scenario/approved_pictures.h"
#include "host/scenario/repl_session.h"
#include "host/scenario/scenario_runner.h"

#include <filesystem>

namespace host {

using nlohmann::json;

// Puts a new runner made for the file in place of the session's own and gives it the text to hold;
// step then runs the lines. A session that is playing, has gauges or has run a command is refused,
// since the swap would drop that state. The file is read before anything is replaced, so a failed
// read leaves the session as it was.
json ReplSession::play(const std::string& file, bool gaugesOnly)
{
    if (!playing_.empty() || !runner_->gauges().empty() || runner_->commandsRun() != 0) {
        return refused("play starts a fresh session: start another repl to play " + file);
    }
    std::string text;
    std::string why;
    if (!readScenarioFile(file, text, why)) {
        return refused(why);
    }
    output_.str("");
    ScenarioOptions options = options_;
    // gaugesOnly can take the permission away but never grant it, and only for this copy: options_
    // stays unchanged.
    options.loadsAnyPath = options.loadsAnyPath && !gaugesOnly;
    runner_ = std::make_unique<scenario::ScenarioRunner>(file, options, output_);
    runner_->hold(text);
    playing_ = file;
    ++version_;
    return {
        {"ok", true}, {"version", version_}, {"failures", json::array()}, {"play", playState()}};
}

// Calls playLine until the form asked for is satisfied: one line with a result for step, a line
// number reached for step-to <line>, a failure for step-to failure. The scenario's end stops all
// three. A failure on the way does not halt step-to <line>; it only makes ok false.
json ReplSession::step(const std::vector<Word>& words)
{
    bool one = words.size() == 1 && words[0].text == "step";
    bool toFailure = words.size() == 2 && words[0].text == "step-to" && words[1].text == "failure";
    std::optional<int64_t> read =
        words.size() == 2 && !toFailure ? parseInteger(words[1].text) : std::nullopt;
    bool toLine = read.has_value();
    int64_t target = read.value_or(0);
    if (!one && !toFailure && !toLine) {
        return refused("usage: step | step-to <line> | step-to failure");
    }
    if (playing_.empty()) {
        return refused("no scenario is playing: play <file> first");
    }
    if (finished_) {
        return refused("the scenario has run to its end: play it again to start over");
    }
    if (toLine && (target <= runner_->line() || target > runner_->lineCount())) {
        return refused("line " + words[1].text + " is not ahead: the scenario stands after line " +
                       std::to_string(runner_->line()) + " of " +
                       std::to_string(runner_->lineCount()));
    }
    // Emptied for each step, so the reply's output holds only what these lines printed.
    output_.str("");
    json ran = json::array();
    json failures = json::array();
    bool failed = false;
    // A step runs to the next line that holds a command (or fails): the
    // comments and blank lines on the way pass with it.
    do {
        json result = playLine();
        if (result.is_null()) {
            // In a do-while, continue goes on to the condition, so a blank line can still end the
            // loop by being the target or the last line.
            continue;
        }
        for (const json& failure : result["failures"]) {
            failures.push_back(failure);
            failed = true;
        }
        ran.push_back(std::move(result));
    } while (!finished_ && !(one && !ran.empty()) && !(toFailure && failed) &&
             !(toLine && runner_->line() >= target));
    ++version_;
    return {{"ok", !failed},
            {"version", version_},
            {"failures", std::move(failures)},
            {"output", latin1ToUtf8(output_.str())},
            {"ran", std::move(ran)},
            {"play", playState()}};
}

// Plays one line and returns its result, or null when the count of commands did not move and
// nothing failed. The result is also kept in results_, so playState reports the whole run so far
// while a step's ran holds only that step's lines.
json ReplSession::playLine()
{
    int commandsBefore = runner_->commandsRun();
    int line = runner_->line() + 1;
    json failures = json::array();
    if (runner_->playLine()) {
        line = runner_->line();
        for (const std::string& failure : runner_->lineFailures()) {
            failures.push_back(latin1ToUtf8(failure));
        }
    }
    // The run's closing checks belong to its last line.
    if (runner_->over() && !finished_) {
        // Set along with the call to finish so that the closing checks run once. If they fail,
        // even a blank last line gets a result, because failures is no longer empty.
        finished_ = true;
        line = runner_->line();
        runner_->finish();
        for (const std::string& failure : runner_->lineFailures()) {
            failures.push_back(latin1ToUtf8(failure));
        }
    }
    if (runner_->commandsRun() == commandsBefore && failures.empty()) {
        return json();
    }
    json result = {{"line", line}, {"failures", failures}};
    // Worked out from the held text of the line, but attached only when the line failed and left
    // something to look at.
    json look = lookOf(line);
    if (!failures.empty() && !look.empty()) {
        result["look"] = std::move(look);
    }
    results_.push_back(result);
    return result;
}

// Null until play has taken a file. over comes from finished_, not from the runner, so it turns
// true only together with the closing checks.
json ReplSession::playState() const
{
    if (playing_.empty()) {
        return json();
    }
    const ScenarioResult& result = runner_->result();
    return {{"file", latin1ToUtf8(playing_)},
            {"lines", runner_->lineCount()},
            {"line", runner_->line()},
            {"over", finished_},
            {"passed", result.passed},
            {"failed", result.failed},
            {"results", results_}};
}

// Carries the current version_ without raising it, unlike a play or step that went through, so a
// refusal does not look like a change of state.
json ReplSession::refused(const std::string& why) const
{
    return {{"ok", false}, {"version", version_}, {"failures", json::array({latin1ToUtf8(why)})}};
}

// For an `expect picture` that failed at that line: the pictures it left
// under the output folder to look at, relative to it.
json ReplSession::lookOf(int line) const
{
    json look = json::object();
    std::vector<Word> words;
    std::string error;
    const std::string& held = runner_->heldLine(line);
    // Anything but a line of exactly three words, expect picture and a name, gives an empty
    // object, as does a session without an output folder.
    if (!splitWords(held, words, error) || words.size() != 3 || words[0].text != "expect" ||
        words[1].text != "picture" || options_.outputDir.empty()) {
        return look;
    }
    scenario::ApprovedPictureFiles files =
        scenario::approvedPictureFiles(playing_, words[2].text, options_.outputDir);
    for (const auto& [name, path] :
         {std::pair{"taken", files.taken}, {"difference", files.difference}}) {
        std::error_code ignored;
        // Each file is listed only if it is there, so one, both or neither may appear. With the
        // error code passed in, a path that cannot be examined counts as absent instead of
        // throwing.
        if (!path.empty() && std::filesystem::is_regular_file(path, ignored)) {
            // With the output folder out, out/a/b.png is reported as a/b.png, with forward slashes
            // on every platform.
            look[name] = path.lexically_relative(options_.outputDir).generic_string();
        }
    }
    return look;
}

}  // namespace host
