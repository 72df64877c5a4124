// A child program spoken to line by line over its standard input and output,
// and a wait for the user's interrupt: what the workbench server needs of the
// machine it runs on. Only the native build has a server, so only the native
// body exists (child_process_posix.cpp).
#pragma once

#include <string>
#include <vector>

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the program with its standard error passed through; false with
    // error set when it cannot be started.
    bool start(const std::vector<std::string>& arguments, std::string& error);
    // Sends one line (a newline is added).
    bool sendLine(const std::string& line);
    // The next line it writes, without the line end; false when it ended,
    // closed its output or wrote nothing whole within the time.
    bool readLine(std::string& line, int timeoutMilliseconds);
    bool running();
    // Ends it (closing its input first, then a signal) and reaps it.
    void stop();
    // How it ended, for a message: "exited with status 1", "killed by signal 9".
    std::string endText() const { return endText_; }

private:
    int pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string pending_;
    std::string endText_;
};

// Blocks interrupt and termination signals in this thread and every thread
// it starts after this call, and returns at once.
void holdInterrupts();
// Waits until one of them arrives (after holdInterrupts).
void waitForInterrupt();
