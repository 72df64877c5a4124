#include "host/serve/repl_child.h"

namespace host::serve {

bool ReplChild::isOneLine(const std::string& command)
{
    for (unsigned char c : command) {
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

bool ReplChild::start(std::string& error)
{
    ended_.clear();
    return process_.start(commandLine_, error, ChildProcess::Errors::PassedThrough, environment_);
}

bool ReplChild::send(const std::string& command, std::string& error)
{
    if (!isOneLine(command)) {
        error = "a command is one line of printable characters";
        return false;
    }
    if (!process_.sendLine(command)) {
        error = "the host does not take commands";
        return false;
    }
    return true;
}

ReplChild::Heard ReplChild::receive(nlohmann::json& answer, int milliseconds)
{
    std::string line;
    if (!process_.readLine(line, milliseconds)) {
        return process_.running() ? Heard::Nothing : (ended(), Heard::End);
    }
    if (process_.lineCut()) {
        ended_ = "wrote a line longer than any answer may be (" +
                 std::to_string(ChildProcess::kLongestLine / (1024 * 1024)) + " MiB)";
        process_.stop();
        return Heard::End;
    }
    answer = nlohmann::json::parse(line, nullptr, false);
    if (answer.is_discarded() || !answer.is_object() || !answer.contains("ok")) {
        ended_ = "answered something other than JSON: " + line.substr(0, 80);
        process_.stop();
        return Heard::End;
    }
    return Heard::Answer;
}

void ReplChild::stop(int graceMilliseconds)
{
    bool wasRunning = process_.running();
    process_.stop(graceMilliseconds);
    if (ended_.empty()) {
        ended_ = wasRunning ? "was stopped" : process_.endText();
    }
}

std::string ReplChild::ended()
{
    if (ended_.empty() && !process_.running()) {
        std::string how = process_.endText();
        ended_ = how.empty() ? "ended" : how;
    }
    return ended_;
}

}  // namespace host::serve
