/*
 * Runs a child program over two pipes, using fork, exec, poll and waitpid. start() fills pid_,
 * input_ and output_, where -1 means there is none; sendLine() writes to the first pipe, and
 * readLine() gathers bytes from the second in pending_ until a line is whole. running() and stop()
 * both collect the exit status, and reaped() turns it into endText_. A server calls
 * holdInterrupts() before it starts threads, then waitForInterrupt().
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <chrono>
#include <filesystem>
#include <thread>

ChildProcess::~ChildProcess()
{
    stop();
}

bool ChildProcess::start(const std::vector<std::string>& arguments, std::string& error,
                         Errors errors)
{
    // A child from an earlier start is ended first, so its pid and pipe ends are not lost when the
    // fields are overwritten.
    stop();
    int toChild[2];
    int fromChild[2];
    // Close-on-exec keeps these ends out of programs started later: a stray copy of the write end
    // would hold the child's input open after stop() closes it. The copies dup2 makes below lack
    // the flag, so they survive the exec.
    if (arguments.empty() || pipe2(toChild, O_CLOEXEC) != 0) {
        error = "cannot make a pipe";
        return false;
    }
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        error = "cannot make a pipe";
        return false;
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        if (errors == Errors::WithOutput) {
            dup2(fromChild[1], 2);
        }
        // The child takes the default signal handling back: the server holds
        // interrupts for its own thread to wait on.
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_UNBLOCK, &all, nullptr);
        // Its own process group: a Ctrl-C at the terminal reaches the server,
        // which then ends the child in order.
        setpgid(0, 0);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. start() has already returned true in the parent, so the
        // failure shows later as "exited with status 127". _exit skips the exit handlers and
        // buffered output copied from the parent.
        _exit(127);
    }
    if (pid > 0) {
        setpgid(pid, pid);  // as the child does: whichever comes first
    }
    // The parent drops the child's ends; while it held fromChild[1], read() could not report the
    // end of output.
    close(toChild[0]);
    close(fromChild[1]);
    if (pid < 0) {
        close(toChild[1]);
        close(fromChild[0]);
        error = std::string("cannot start ") + arguments[0] + ": " + std::strerror(errno);
        return false;
    }
    pid_ = pid;
    input_ = toChild[1];
    output_ = fromChild[0];
    pending_.clear();
    endText_.clear();
    return true;
}

bool ChildProcess::sendLine(const std::string& line)
{
    if (input_ < 0) {
        return false;
    }
    std::string text = line + "\n";
    size_t done = 0;
    // A pipe may take only part of the text, so the loop goes on from the first unwritten byte.
    while (done < text.size()) {
        ssize_t written = write(input_, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // With SIGPIPE ignored by holdInterrupts(), writing to a child that has gone fails here
        // instead of ending the process.
        if (written <= 0) {
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

bool ChildProcess::readLine(std::string& line, int timeoutMilliseconds)
{
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    for (;;) {
        // Buffered lines are served before the deadline or the pipe is looked at. If one read
        // brings "a\nb\nc", two calls return "a" and "b", and "c" waits in pending_ for its
        // newline, even across a timeout.
        size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            while (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return true;
        }
        if (output_ < 0) {
            // Its output is closed: nothing more comes, but it may still be
            // ending; the caller learns which from running().
            while (Clock::now() < deadline && running()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return false;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // The cast drops fractions, so less than one millisecond left counts as timed out.
        if (left.count() <= 0) {
            return false;
        }
        pollfd wait{output_, POLLIN, 0};
        int ready = poll(&wait, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return false;
        }
        char buffer[4096];
        ssize_t got = read(output_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            close(output_);
            output_ = -1;
            return false;
        }
        pending_.append(buffer, static_cast<size_t>(got));
    }
}

void ChildProcess::reaped(int status)
{
    endText_ = WIFEXITED(status)     ? "exited with status " + std::to_string(WEXITSTATUS(status))
               : WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                     : "ended";
    pid_ = -1;
}

bool ChildProcess::running()
{
    if (pid_ < 0) {
        return false;
    }
    int status = 0;
    // WNOHANG returns 0 while the child lives. Once it has ended, this call reaps it and the
    // status cannot be fetched again, so reaped() stores the text at once.
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == 0) {
        return true;
    }
    if (done == pid_) {
        reaped(status);
    } else {
        pid_ = -1;
    }
    return false;
}

void ChildProcess::stop(int graceMilliseconds)
{
    if (input_ >= 0) {
        close(input_);
        input_ = -1;
    }
    // Kept apart because running(), called inside waitFor, sets pid_ to -1 once the leader is
    // reaped, while the group still has to be signalled by its number.
    int leader = pid_;
    auto waitFor = [this](int milliseconds) {
        for (int waited = 0; waited < milliseconds && running(); waited += 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return pid_ < 0;
    };
    // A moment to finish on its closed input, then SIGTERM to its whole
    // group (a script and what it started), then SIGKILL to whatever of the
    // group is still there, stopped or stuck.
    if (leader > 0) {
        if (!waitFor(200)) {
            kill(-leader, SIGTERM);
            waitFor(graceMilliseconds);
        }
        kill(-leader, SIGKILL);
        int status = 0;
        // Blocks until the killed leader is collected; skipped when running() has already reaped
        // it.
        if (pid_ > 0 && waitpid(leader, &status, 0) == leader) {
            reaped(status);
        }
    }
    pid_ = -1;
    if (output_ >= 0) {
        close(output_);
        output_ = -1;
    }
}

void holdInterrupts()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // A child that died must not end the server with a broken pipe.
    signal(SIGPIPE, SIG_IGN);
}

void waitForInterrupt()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    int signal = 0;
    // sigwait takes a pending signal, so one that arrived after holdInterrupts() but before this
    // call is not missed.
    sigwait(&set, &signal);
}

std::string currentProgram()
{
    std::error_code failed;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? std::string() : program.string();
}
