/*
 * Passes commands to the child process one line at a time and takes one JSON line back for each. A
 * reply that breaks this form ends the child, since later answers could no longer be matched to
 * their commands. ended_ keeps the first reason found for the end, and later calls do not replace
 * it.
 */
#include "host/serve/repl_child.h"

namespace host::serve {

bool ReplChild::isOneLine(const std::string& command)
{
    // Unsigned, so that bytes from 0x80 up compare as large numbers rather than negative ones. An
    // empty command passes.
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
    return process_.start(commandLine_, error, ChildProcess::Errors::PassedThroughKept,
                          environment_);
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
        // ended() is called here for its effect: it records the reason before End is returned.
        return process_.running() ? Heard::Nothing : (ended(), Heard::End);
    }
    if (process_.lineCut()) {
        // The reason is set before stopping the child, so that the stop's own status does not take
        // its place.
        ended_ = "wrote a line longer than any answer may be (" +
                 std::to_string(ChildProcess::kLongestLine / (1024 * 1024)) + " MiB)";
        process_.stop();
        return Heard::End;
    }
    // Parsing without exceptions gives a discarded value for bad text, which the next test
    // catches.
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
    // Asked before the stop, as afterwards it could not be told whether the child had already
    // ended by itself.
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

std::string ReplChild::errorTail()
{
    std::string kept = process_.errorTail();
    // A line the bound cut at its start is no line of its own.
    if (kept.size() >= ChildProcess::kKeptErrors) {
        size_t end = kept.find('\n');
        kept.erase(0, end == std::string::npos ? 0 : end + 1);
    }
    while (!kept.empty() && (kept.back() == '\n' || kept.back() == '\r')) {
        kept.pop_back();
    }
    size_t from = kept.size();
    for (size_t lines = 0; lines < kErrorLines && from != 0; ++lines) {
        size_t end = kept.rfind('\n', from - 1);
        from = end == std::string::npos ? 0 : end;
    }
    std::string tail = kept.substr(from == 0 ? 0 : from + 1);
    // Carriage returns go before the masking, which would otherwise show each as '?'.
    std::erase(tail, '\r');
    for (char& c : tail) {
        unsigned char byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 || byte > 0x7E) && c != '\n' && c != '\t') {
            c = '?';
        }
    }
    return tail;
}

}  // namespace host::serve
