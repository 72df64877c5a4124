#include "host/system/build_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// How often a take that may give up looks at the lock again.
constexpr std::chrono::milliseconds kLookAgain{100};
// Of what the holder wrote, this much is shown.
constexpr size_t kHolderRoom = 200;

enum class Tried { Taken, Held, Failed };

Tried lockExclusive(int lock, bool wait)
{
    for (;;) {
        if (flock(lock, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0) {
            return Tried::Taken;
        }
        if (errno == EWOULDBLOCK) {
            return Tried::Held;
        }
        if (errno != EINTR) {
            return Tried::Failed;
        }
    }
}

// What the holder wrote it is, on its first line.
std::string holderOf(int lock)
{
    char text[kHolderRoom];
    ssize_t got = pread(lock, text, sizeof text, 0);
    std::string holder(text, got > 0 ? static_cast<size_t>(got) : 0);
    holder = holder.substr(0, holder.find('\n'));
    return holder.empty() ? "another build" : holder;
}

}  // namespace

std::string buildLockFile(const std::string& buildDir)
{
    return buildDir + "/build.lock";
}

BuildLock::BuildLock(std::string buildDir, std::string holder)
    : buildDir_(std::move(buildDir)), holder_(std::move(holder))
{
}

bool BuildLock::take(const std::function<void(const std::string&)>& waiting, std::string& error,
                     const std::function<bool()>& stillWanted)
{
    release();
    error.clear();
    std::string file = buildLockFile(buildDir_);
    // Not inherited: a child started meanwhile, a host or a player, must not
    // keep the lock for its life.
    int lock = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0) {
        error = "cannot open the build lock " + file + ": " + std::strerror(errno);
        return false;
    }
    Tried tried = lockExclusive(lock, false);
    if (tried == Tried::Held) {
        if (waiting) {
            waiting("waiting for the build in " + buildDir_ + " by " + holderOf(lock) + "…");
        }
        if (!stillWanted) {
            tried = lockExclusive(lock, true);
        }
        while (tried == Tried::Held && stillWanted()) {
            std::this_thread::sleep_for(kLookAgain);
            tried = lockExclusive(lock, false);
        }
    }
    if (tried != Tried::Taken) {
        if (tried == Tried::Failed) {
            error = "cannot lock " + file + ": " + std::strerror(errno);
        }
        close(lock);
        return false;
    }
    // What holds it, for a waiter's message; without it the lock holds all the same.
    std::string text = holder_ + " (pid " + std::to_string(getpid()) + ")\n";
    [[maybe_unused]] bool written =
        ftruncate(lock, 0) == 0 && pwrite(lock, text.data(), text.size(), 0) >= 0;
    lock_ = lock;
    return true;
}

void BuildLock::release()
{
    if (lock_ >= 0) {
        close(lock_);
        lock_ = -1;
    }
}
