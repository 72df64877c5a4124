#include "host/system/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

ChildProcess::~ChildProcess()
{
    stop();
}

namespace {

// This process's environment with each "NAME=value" of changes over it,
// made before the fork: the child may not allocate between fork and exec.
std::vector<std::string> environmentWith(const std::vector<std::string>& changes)
{
    std::vector<std::string> made;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        std::string name = text.substr(0, text.find('='));
        bool replaced = std::any_of(changes.begin(), changes.end(), [&](const std::string& change) {
            return change.substr(0, change.find('=')) == name;
        });
        if (!replaced) {
            made.push_back(text);
        }
    }
    made.insert(made.end(), changes.begin(), changes.end());
    return made;
}

}  // namespace

bool ChildProcess::start(const std::vector<std::string>& arguments, std::string& error,
                         Errors errors, const std::vector<std::string>& environment)
{
    stop();
    int toChild[2];
    int fromChild[2];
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
    int fromErrors[2] = {-1, -1};
    if (errors == Errors::PassedThroughKept && pipe2(fromErrors, O_CLOEXEC) != 0) {
        for (int end : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) {
            close(end);
        }
        error = "cannot make a pipe";
        return false;
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<std::string> variables = environmentWith(environment);
    std::vector<char*> envp;
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        if (errors == Errors::WithOutput) {
            dup2(fromChild[1], 2);
        } else if (errors == Errors::PassedThroughKept) {
            dup2(fromErrors[1], 2);
        }
        // The child takes the default signal handling back: the server holds
        // interrupts for its own thread to wait on.
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_UNBLOCK, &all, nullptr);
        // Its own process group: a Ctrl-C at the terminal reaches the server,
        // which then ends the child in order.
        setpgid(0, 0);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (pid > 0) {
        setpgid(pid, pid);  // as the child does: whichever comes first
    }
    close(toChild[0]);
    close(fromChild[1]);
    if (fromErrors[1] >= 0) {
        close(fromErrors[1]);
        // Read whenever it holds something, never waited on.
        fcntl(fromErrors[0], F_SETFL, O_NONBLOCK);
    }
    if (pid < 0) {
        close(toChild[1]);
        close(fromChild[0]);
        if (fromErrors[0] >= 0) {
            close(fromErrors[0]);
        }
        error = std::string("cannot start ") + arguments[0] + ": " + std::strerror(errno);
        return false;
    }
    pid_ = pid;
    input_ = toChild[1];
    output_ = fromChild[0];
    errors_ = fromErrors[0];
    errorTail_.clear();
    pending_.clear();
    scanned_ = 0;
    lineCut_ = false;
    endText_.clear();
    exitStatus_ = -1;
    return true;
}

bool ChildProcess::sendLine(const std::string& line)
{
    if (input_ < 0) {
        return false;
    }
    std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        ssize_t written = write(input_, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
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
        // Only what came since the last look is searched for the line's end.
        size_t end = pending_.find('\n', scanned_);
        // A line's end that came in the same read as its bound's byte is
        // past the bound all the same: the line is cut there.
        if (end != std::string::npos || pending_.size() > kLongestLine) {
            lineCut_ = end == std::string::npos || end > kLongestLine;
            size_t taken = lineCut_ ? kLongestLine : end;
            line = pending_.substr(0, taken);
            pending_.erase(0, lineCut_ ? taken : taken + 1);
            scanned_ = 0;
            while (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return true;
        }
        scanned_ = pending_.size();
        if (output_ < 0) {
            // Its output is closed: nothing more comes, but it may still be
            // ending; the caller learns which from running().
            while (Clock::now() < deadline && running()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return false;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        // Its standard error is read as it comes too: a pipe left full
        // would stop it.
        pollfd wait[2] = {{output_, POLLIN, 0}, {errors_, POLLIN, 0}};
        int ready = poll(wait, errors_ >= 0 ? 2 : 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return false;
        }
        if (errors_ >= 0 && wait[1].revents != 0) {
            takeErrors();
        }
        if (wait[0].revents == 0) {
            continue;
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

void ChildProcess::takeErrors()
{
    char buffer[4096];
    while (errors_ >= 0) {
        ssize_t got = read(errors_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        if (got <= 0) {
            close(errors_);
            errors_ = -1;
            return;
        }
        // Still the server's too, as a child's standard error always was.
        [[maybe_unused]] ssize_t shown = write(2, buffer, static_cast<size_t>(got));
        errorTail_.append(buffer, static_cast<size_t>(got));
        if (errorTail_.size() > kKeptErrors) {
            errorTail_.erase(0, errorTail_.size() - kKeptErrors);
        }
    }
}

std::string ChildProcess::errorTail()
{
    takeErrors();
    return errorTail_;
}

void ChildProcess::reaped(int status)
{
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
        if (pid_ > 0 && waitpid(leader, &status, 0) == leader) {
            reaped(status);
        }
    }
    pid_ = -1;
    if (output_ >= 0) {
        close(output_);
        output_ = -1;
    }
    // What it wrote before it ended stays for errorTail().
    takeErrors();
    if (errors_ >= 0) {
        close(errors_);
        errors_ = -1;
    }
}

namespace {

sigset_t interruptSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

InterruptWatch::InterruptWatch()
{
    sigset_t set = interruptSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // A child that died must not end the server with a broken pipe.
    signal(SIGPIPE, SIG_IGN);
    thread_ = std::thread([this] { watch(); });
}

InterruptWatch::~InterruptWatch()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        closing_ = true;
        stop_ = nullptr;
    }
    // The watching thread takes a signal of its own and sees it closing.
    pthread_kill(thread_.native_handle(), SIGTERM);
    thread_.join();
}

void InterruptWatch::watch()
{
    sigset_t set = interruptSignals();
    for (;;) {
        int received = 0;
        if (sigwait(&set, &received) != 0) {
            continue;
        }
        std::unique_lock<std::mutex> guard(lock_);
        if (closing_) {
            return;
        }
        if (interrupted_) {
            // Asked twice: no more waiting for an orderly end.
            _exit(128 + received);
        }
        interrupted_ = true;
        if (stop_) {
            stop_();
        }
        came_.notify_all();
    }
}

void InterruptWatch::onInterrupt(std::function<void()> stop)
{
    std::lock_guard<std::mutex> guard(lock_);
    stop_ = std::move(stop);
}

bool InterruptWatch::interrupted() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return interrupted_;
}

void InterruptWatch::wait() const
{
    std::unique_lock<std::mutex> guard(lock_);
    came_.wait(guard, [this] { return interrupted_; });
}

std::string currentProgram()
{
    std::error_code failed;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? std::string() : program.string();
}

int currentProcessId()
{
    return static_cast<int>(getpid());
}
