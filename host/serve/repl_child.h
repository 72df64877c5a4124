// The host the workbench drives: `zeltra-host repl` as a child process, the
// native build's or the Windows build's under Wine, told apart only by the
// command line that starts it. The gauges' code runs there and nowhere in
// the server, so a gauge that crashes or hangs ends or stalls only the child.
// One command goes out as one line; its answer comes back as one line of
// JSON (host/scenario/repl_session.h).
#pragma once

#include "host/system/child_process.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace host::serve {

class ReplChild {
public:
    // The command line, and "NAME=value" settings of its environment (the
    // block's namespace, say) over the server's.
    explicit ReplChild(std::vector<std::string> commandLine,
                       std::vector<std::string> environment = {})
        : commandLine_(std::move(commandLine)), environment_(std::move(environment))
    {
    }

    bool start(std::string& error);
    // The command line of the next start (another folder of modules).
    void setCommandLine(std::vector<std::string> commandLine)
    {
        commandLine_ = std::move(commandLine);
    }
    const std::vector<std::string>& commandLine() const { return commandLine_; }
    // Sends one command. A command is one line of printable ASCII (the
    // scenario language writes any other byte as an escape); anything else
    // is refused here, on every path alike, so that no request can split
    // into two commands or put the answers out of step.
    bool send(const std::string& command, std::string& error);

    enum class Heard { Answer, Nothing, End };
    // Waits up to the time for the answer to the command sent: Nothing when
    // none came yet, End when the child ended or answered with something
    // other than a JSON object (it is then stopped).
    Heard receive(nlohmann::json& answer, int milliseconds);

    // Ends it: SIGTERM, then SIGKILL after the grace (ChildProcess::stop).
    void stop(int graceMilliseconds = 2000);
    // Why it ended, for a message ("exited with status 1"); empty while it runs.
    std::string ended();
    int id() const { return process_.id(); }
    // The last lines it wrote to its standard error (at most kErrorLines,
    // of its last ChildProcess::kKeptErrors bytes), for the message of its
    // end: a crash's own words (Wine's page fault, say) beside "exited
    // with status 5". Every byte but a printable ASCII one, a tab or a line
    // end shows as '?'. It still goes to the server's standard error too.
    static constexpr size_t kErrorLines = 20;
    std::string errorTail();

    // Whether a command may travel as one line: printable ASCII only.
    static bool isOneLine(const std::string& command);

private:
    std::vector<std::string> commandLine_;
    std::vector<std::string> environment_;
    ChildProcess process_;
    std::string ended_;
};

}  // namespace host::serve
