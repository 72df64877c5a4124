// replay <file> (repl_replay.h): a session's commands run in one go, each
// as run() runs it but answered only once for them all.
#include "host/scenario/repl_replay.h"

#include "host/common/latin1_text.h"
#include "host/scenario/repl_session.h"
#include "host/scenario/scenario_runner.h"
#include "host/system/file_access.h"

#include <algorithm>
#include <string_view>

namespace host {

using nlohmann::json;

namespace {

// The file's lines, without the newline that ends the last; nothing more
// than the limit is kept (false then).
bool replayLines(std::string_view text, std::vector<std::string_view>& lines)
{
    // Each turn takes one line and steps past its newline: "a\nb\n" gives a and b, the second step
    // landing on the text's end, while an empty line in the middle is kept and counted.
    size_t at = 0;
    while (at < text.size()) {
        size_t end = std::min(text.find('\n', at), text.size());
        // Checked only while text is left, so a file of exactly kReplayLimit lines passes and one
        // more is refused before any has run.
        if (lines.size() == kReplayLimit) {
            return false;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return true;
}

}  // namespace

json ReplSession::replay(const std::vector<Word>& words)
{
    if (words.size() != 2) {
        return refused("usage: replay <file>");
    }
    const std::string& file = words[1].text;
    std::string text;
    std::string why;
    if (!readRegularFile(file, kLargestReplayFile, text, why)) {
        return refused("replay: " + why);
    }
    // Views into text, which has to stay unchanged while the loop below reads them.
    std::vector<std::string_view> lines;
    if (!replayLines(text, lines)) {
        return refused("replay: " + file + " holds more than " + std::to_string(kReplayLimit) +
                       " commands");
    }
    size_t replayed = 0;
    std::string command;
    for (std::string_view line : lines) {
        command.assign(line);
        // Null until the line gives a reason to stop; the first push_back makes it an array.
        json failures;
        if (!isOneLineOfText(command)) {
            // perform() runs in the initializer, before the condition reads lineFailures(): 2
            // failures with 2 faults go on to the next line, 3 with 2 stop here.
            failures.push_back("a command is one line of text");
        } else if (size_t faults = perform(command).size();
                   stopsTheRest(runner_->lineFailures().size(), faults)) {
            for (const std::string& failure : runner_->lineFailures()) {
                failures.push_back(latin1ToUtf8(failure));
            }
        }
        if (!failures.is_null()) {
            // The version counts this command too if perform() ran it; replayed does not.
            return {{"ok", false},
                    {"version", version_},
                    {"replayed", replayed},
                    {"line", replayed + 1},
                    {"command", latin1ToUtf8(command)},
                    {"failures", std::move(failures)}};
        }
        ++replayed;
    }
    return {
        {"ok", true}, {"version", version_}, {"replayed", replayed}, {"failures", json::array()}};
}

}  // namespace host
