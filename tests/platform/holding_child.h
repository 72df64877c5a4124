// A child process that takes something (a lock, a folder, a block), tells
// the test in a line what it took, and keeps it until the test lets it go or
// kills it. Each step waits on the event itself, a pipe or the child's end:
// nothing sleeps. One at a time: a second would keep the first's pipe open.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

class HoldingChild {
public:
    // take runs in the child and returns what it tells; the constructor
    // returns once the child has told it.
    template <typename Take>
    explicit HoldingChild(Take take)
    {
        int told[2];
        int hold[2];
        // Not inherited by a program a test starts.
        if (pipe2(told, O_CLOEXEC) != 0 || pipe2(hold, O_CLOEXEC) != 0) {
            return;
        }
        id_ = fork();
        if (id_ == 0) {
            close(told[0]);
            close(hold[1]);
            std::string line = take() + "\n";
            [[maybe_unused]] ssize_t written = write(told[1], line.data(), line.size());
            // Kept until the test closes its end of the pipe.
            char ignored;
            [[maybe_unused]] ssize_t got = read(hold[0], &ignored, 1);
            _exit(0);
        }
        close(told[1]);
        close(hold[0]);
        hold_ = hold[1];
        char c;
        while (read(told[0], &c, 1) == 1 && c != '\n') {
            told_ += c;
        }
        close(told[0]);
    }
    ~HoldingChild()
    {
        letGo();
        reap();
    }
    HoldingChild(const HoldingChild&) = delete;
    HoldingChild& operator=(const HoldingChild&) = delete;

    const std::string& told() const { return told_; }
    pid_t id() const { return id_; }
    // It lets go of what it took and ends, in its own time.
    void letGo()
    {
        if (hold_ >= 0) {
            close(hold_);
            hold_ = -1;
        }
    }
    // Killed with SIGKILL: what it took stays as it left it. Returns once
    // it is gone.
    void kill()
    {
        if (id_ > 0) {
            ::kill(id_, SIGKILL);
        }
        reap();
    }
    // Waits for its end.
    void reap()
    {
        if (id_ > 0) {
            waitpid(id_, nullptr, 0);
            id_ = -1;
        }
    }

private:
    pid_t id_ = -1;
    int hold_ = -1;
    std::string told_;
};
