// A child program spoken to line by line over its standard input and output,
// and what else the workbench server needs of the machine it runs on: a wait
// for the user's interrupt, the server's own program, a private folder
// (private_folder.h). Only the native build has a server, so only the native
// body exists (child_process_posix.cpp).
#pragma once

#include "host/system/private_folder.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Where its standard error goes: through to the server's; through to
    // it with its last kKeptErrors bytes kept (errorTail()); or into the
    // lines read from it (a build's messages, kept to be shown).
    enum class Errors { PassedThrough, PassedThroughKept, WithOutput };
    static constexpr size_t kKeptErrors = 4096;
    // Starts the program, leading a process group of its own, with this
    // process's environment and each "NAME=value" of environment over it;
    // false with error set when it cannot be started.
    bool start(const std::vector<std::string>& arguments, std::string& error,
               Errors errors = Errors::PassedThrough,
               const std::vector<std::string>& environment = {});
    // Sends one line (a newline is added).
    bool sendLine(const std::string& line);
    // The next line it writes, without the line end; false when it ended,
    // closed its output or wrote nothing whole within the time (see
    // running() to tell which). A line longer than kLongestLine comes cut
    // at that length, lineCut() saying so, and the rest as the next line.
    static constexpr size_t kLongestLine = 32 * 1024 * 1024;
    bool readLine(std::string& line, int timeoutMilliseconds);
    bool lineCut() const { return lineCut_; }
    bool running();
    // Ends it and what it started: its input closed, a moment to finish,
    // then SIGTERM to its group, and SIGKILL to the group when it is still
    // there after graceMilliseconds (a stopped or stuck program ignores the
    // first). Returns when it is reaped.
    void stop(int graceMilliseconds = 2000);
    // How it ended, for a message: "exited with status 1", "killed by signal 9".
    std::string endText() const { return endText_; }
    // Its exit status once it has ended by exiting; -1 while it runs, or
    // when a signal ended it.
    int exitStatus() const { return exitStatus_; }
    // Its process id while it runs, else -1.
    int id() const { return pid_; }
    // The last kKeptErrors bytes it wrote to its standard error since it
    // started (Errors::PassedThroughKept), all it wrote read at this call:
    // what a crash left there comes with how it ended.
    std::string errorTail();

private:
    void reaped(int status);
    // Reads what its standard error holds now, without waiting.
    void takeErrors();

    int pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    int errors_ = -1;  // its standard error's pipe, when kept
    std::string errorTail_;
    std::string pending_;
    size_t scanned_ = 0;  // of pending_, searched for a line's end already
    bool lineCut_ = false;
    std::string endText_;
    int exitStatus_ = -1;
};

// Interrupt and termination signals (Ctrl-C, SIGTERM) at any moment of a
// server's life: made from the first thread before it starts any other, it
// holds them in every thread and waits for them in one of its own. The
// first calls what onInterrupt() gave, on that thread; the rest of the
// program asks interrupted() or waits. A second one ends the process at
// once. A broken pipe no longer ends the process either.
class InterruptWatch {
public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // What the first signal calls; empty for nothing. Replacing it waits
    // for a call in progress, so what it touched may go after.
    void onInterrupt(std::function<void()> stop);
    bool interrupted() const;
    // Until a signal has come and what it calls has returned.
    void wait() const;

private:
    void watch();

    mutable std::mutex lock_;
    mutable std::condition_variable came_;
    std::function<void()> stop_;
    bool interrupted_ = false;
    bool closing_ = false;
    std::thread thread_;
};

// The file of the program now running, for starting it again as a child.
std::string currentProgram();

// The running program's process number, to tell its own names apart from
// another's on the machine.
int currentProcessId();
