// A call that would hang if the code under test went wrong (a read of a FIFO
// that no one writes), run in a child process: the test waits for the
// child's answer as it comes, and only if none comes by a deadline far beyond
// any normal run does it end the child and fail, rather than hang itself.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

// How long a child may take before it is taken to hang.
constexpr std::chrono::seconds kChildDeadline{30};

// What body (a callable returning std::string) returned in a child process;
// nullopt when the child did not answer by the deadline (it is then killed)
// or did not end well.
template <typename Body>
std::optional<std::string> answerInChild(Body body)
{
    int ends[2];
    if (pipe(ends) != 0) {
        return std::nullopt;
    }
    // What the parent holds buffered would be written by both.
    std::cout.flush();
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        std::string answer = body();
        for (size_t at = 0; at < answer.size();) {
            ssize_t wrote = write(ends[1], answer.data() + at, answer.size() - at);
            if (wrote <= 0) {
                _exit(1);
            }
            at += static_cast<size_t>(wrote);
        }
        _exit(0);
    }
    close(ends[1]);
    std::string answer;
    bool ended = false;
    auto deadline = std::chrono::steady_clock::now() + kChildDeadline;
    while (child > 0 && !ended) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{ends[0], POLLIN, 0};
        int ready = left.count() > 0 ? poll(&wait, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;
        }
        char chunk[4096];
        ssize_t got = read(ends[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got > 0) {
            answer.append(chunk, static_cast<size_t>(got));
        } else {
            ended = true;  // the child's end of the pipe closed: it is done
        }
    }
    close(ends[0]);
    if (child <= 0) {
        return std::nullopt;
    }
    if (!ended) {
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return answer;
}
