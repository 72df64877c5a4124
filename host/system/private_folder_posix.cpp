#include "host/system/private_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

namespace {

// The lock in each folder: its owner holds an flock on it while it lives,
// and the system lets go of it however the owner ends. The file takes its
// name only once locked, so a folder whose lock file can be locked is one
// whose owner is gone, never one being made.
constexpr char kLockFile[] = "owner.lock";
constexpr char kLockBeingMade[] = "owner.lock.new";

// The lock of each folder this process made, open until removeFolder.
std::mutex heldLocksGuard;
std::map<std::string, int> heldLocks;

std::string temporaryFolder()
{
    std::error_code failed;
    std::filesystem::path base = std::filesystem::temp_directory_path(failed);
    return failed ? std::string("/tmp") : base.string();
}

// The new folder's lock, held: -1 when it cannot be had.
int holdLock(const std::string& folder)
{
    std::string made = folder + "/" + kLockBeingMade;
    int lock = open(made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0) {
        return -1;
    }
    if (flock(lock, LOCK_EX) != 0 ||
        rename(made.c_str(), (folder + "/" + kLockFile).c_str()) != 0) {
        close(lock);
        return -1;
    }
    return lock;
}

// Removes the entry name of the folder open as parent, a folder with all it
// holds, through descriptors opened without following links: a link goes
// itself, and so does one put in a folder's place meanwhile. True when the
// entry is gone.
bool removeEntryAt(int parent, const char* name)
{
    int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        return unlinkat(parent, name, 0) == 0;
    }
    DIR* entries = fdopendir(folder);
    if (entries == nullptr) {
        close(folder);
        return false;
    }
    while (dirent* entry = readdir(entries)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            removeEntryAt(folder, entry->d_name);
        }
    }
    closedir(entries);
    return unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

// Whether the folder name of parent is this user's, made by
// makePrivateFolder, and its owner gone; if so lock holds its lock, taken.
bool isLeftOver(int parent, const char* name, int& lock)
{
    int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        return false;
    }
    struct stat status;
    bool ours = fstat(folder, &status) == 0 && status.st_uid == geteuid();
    lock = ours ? openat(folder, kLockFile, O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
    close(folder);
    return lock >= 0 && flock(lock, LOCK_EX | LOCK_NB) == 0;
}

}  // namespace

std::string makePrivateFolder(const std::string& prefix, std::string& error)
{
    std::string pattern = temporaryFolder() + "/" + prefix + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {  // made with mode 0700
        error = "cannot make a folder " + pattern + ": " + std::strerror(errno);
        return {};
    }
    int lock = holdLock(pattern);
    if (lock < 0) {
        error = "cannot lock the folder " + pattern + ": " + std::strerror(errno);
        std::error_code ignored;
        std::filesystem::remove_all(pattern, ignored);
        return {};
    }
    std::lock_guard<std::mutex> guard(heldLocksGuard);
    heldLocks[pattern] = lock;
    return pattern;
}

void removeFolder(const std::string& folder)
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::lock_guard<std::mutex> guard(heldLocksGuard);
    auto held = heldLocks.find(folder);
    if (held != heldLocks.end()) {
        close(held->second);
        heldLocks.erase(held);
    }
}

int removeLeftoverPrivateFolders(const std::string& prefix)
{
    if (prefix.empty()) {
        return 0;  // every folder of the temporary folder would be a candidate
    }
    DIR* entries = opendir(temporaryFolder().c_str());
    if (entries == nullptr) {
        return 0;
    }
    int removed = 0;
    while (dirent* entry = readdir(entries)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) {
            continue;
        }
        int lock = -1;
        // Removed while its lock is held.
        if (isLeftOver(dirfd(entries), entry->d_name, lock) &&
            removeEntryAt(dirfd(entries), entry->d_name)) {
            ++removed;
        }
        if (lock >= 0) {
            close(lock);
        }
    }
    closedir(entries);
    return removed;
}
