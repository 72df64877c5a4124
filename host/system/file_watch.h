// Saves under a few folders, as the workbench watches the gauges' sources:
// every file written, moved in or removed anywhere below them, folders made
// later included. Only the native build has a server, so only the native
// body exists (file_watch_linux.cpp, on inotify).
#pragma once

#include <map>
#include <string>
#include <vector>

class FileWatch {
public:
    FileWatch() = default;
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Watches each folder and every folder below it; false with error set
    // when one cannot be watched (a missing folder is skipped).
    bool start(const std::vector<std::string>& folders, std::string& error);
    // Waits up to the time for changes; adds the path of each file changed
    // to changed and returns whether any came.
    bool wait(std::vector<std::string>& changed, int timeoutMilliseconds);

private:
    // Watches folder and every folder below it; adds the files found in
    // them to files, if given.
    void watchTree(const std::string& folder, std::vector<std::string>* files = nullptr);

    int handle_ = -1;
    std::map<int, std::string> folders_;  // watch descriptor -> its folder
};
