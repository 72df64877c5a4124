/*
 * Turns inotify events into the paths of changed files. One non-blocking handle carries a watch
 * for each folder, and folders_ maps the watch descriptor back to the folder's path, since an
 * event gives only the descriptor and the entry's name. start opens the handle and sets the first
 * watches; wait reads the events and lets watchTree add the folders that appear later.
 */
#include "host/system/file_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// A file written and closed, moved into place (an editor's safe save) or
// removed; a folder made or moved in is watched in turn.
constexpr uint32_t kSaves = IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_CREATE;

}  // namespace

FileWatch::~FileWatch()
{
    if (handle_ >= 0) {
        close(handle_);
    }
}

bool FileWatch::start(const std::vector<std::string>& folders, std::string& error)
{
    handle_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (handle_ < 0) {
        error = std::string("cannot watch files: ") + std::strerror(errno);
        return false;
    }
    for (const std::string& folder : folders) {
        std::error_code failed;
        if (std::filesystem::is_directory(folder, failed)) {
            watchTree(folder);
        }
    }
    if (folders_.empty()) {
        error = "none of the folders to watch exists";
        return false;
    }
    return true;
}

void FileWatch::watchTree(const std::string& folder, std::vector<std::string>* files)
{
    // The watch is set before the folder is listed, so a file saved in between is caught by one or
    // the other. It may be caught by both, and its path then comes twice.
    int watch = inotify_add_watch(handle_, folder.c_str(), kSaves | IN_ONLYDIR);
    if (watch < 0) {
        return;
    }
    folders_[watch] = folder;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) {
        // A link to a folder is not entered, so one pointing back up the tree cannot make the
        // recursion endless.
        if (entry.is_directory(failed) && !entry.is_symlink(failed)) {
            watchTree(entry.path().string(), files);
        } else if (files != nullptr) {
            files->push_back(entry.path().string());
        }
    }
}

bool FileWatch::wait(std::vector<std::string>& changed, int timeoutMilliseconds)
{
    if (handle_ < 0) {
        return false;
    }
    pollfd ready{handle_, POLLIN, 0};
    // An event that yields no path, such as a file merely created, also ends this poll, so wait
    // can return false before the time is up.
    if (poll(&ready, 1, timeoutMilliseconds) <= 0) {
        return false;
    }
    size_t before = changed.size();
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        ssize_t got = read(handle_, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        for (char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            // len counts the name with its padding: a 16-byte header with len 16 moves at on by
            // 32, to the next event.
            at += sizeof(inotify_event) + event->len;
            auto folder = folders_.find(event->wd);
            if (event->mask & IN_IGNORED) {
                if (folder != folders_.end()) {
                    folders_.erase(folder);
                }
                continue;
            }
            if (folder == folders_.end() || event->len == 0) {
                continue;
            }
            std::string path = folder->second + "/" + event->name;
            if (event->mask & IN_ISDIR) {
                if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
                    // What it holds already (moved in whole, or written
                    // before its watch began) counts as saved.
                    watchTree(path, &changed);
                }
                continue;
            }
            // A file made is seen again when it is written and closed.
            if (event->mask & IN_CREATE) {
                continue;
            }
            changed.push_back(std::move(path));
        }
    }
    return changed.size() > before;
}
