// The host's files on POSIX: a file is looked at through the descriptor that
// was opened (never by its name alone), opened without waiting, and written
// by a rename over the path.
#include "host/system/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <sstream>

namespace {

// What a path that is no regular file is, as messages name it.
std::string whatItIs(mode_t mode)
{
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISLNK(mode)) {
        return "a link";
    }
    return S_ISREG(mode) ? "a regular file" : "a special file";
}

std::string readFailure(const std::string& path, int failure)
{
    if (failure == ENOENT || failure == ENOTDIR) {
        return path + ": no such file";
    }
    return path + ": cannot be read: " + std::strerror(failure);
}

std::string notRegular(const std::string& path, mode_t mode)
{
    return path + ": " + whatItIs(mode) + ", not a regular file";
}

std::string overLargest(const std::string& path, size_t largest)
{
    return path + ": over " + std::to_string(largest) + " bytes";
}

// Closes the descriptor on every way out.
struct Descriptor {
    explicit Descriptor(int number) : fd(number) {}
    ~Descriptor()
    {
        if (fd >= 0) {
            close(fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd;
};

bool writeAll(int fd, std::span<const uint8_t> bytes)
{
    size_t at = 0;
    while (at < bytes.size()) {
        ssize_t wrote = write(fd, bytes.data() + at, bytes.size() - at);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        at += static_cast<size_t>(wrote);
    }
    return true;
}

// ---- The system's own folders -------------------------------------------------------

struct SystemFolder {
    const char* name;  // a folder, or a filesystem's type in the mount table
    const char* holds;
};
constexpr SystemFolder kSystemFolders[] = {
    {"/dev", "the system's devices"},
    {"/proc", "the system's processes"},
    {"/sys", "the kernel's objects"},
};
constexpr SystemFolder kSystemFilesystems[] = {
    {"devtmpfs", "the system's devices"},
    {"proc", "the system's processes"},
    {"sysfs", "the kernel's objects"},
    {"devpts", "the system's terminals"},
};
// The mount table of even a crowded machine is far smaller.
constexpr size_t kLargestMountTable = 16 << 20;

bool under(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    auto [folderEnd, pathAt] =
        std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return folderEnd == folder.end();
}

// The system filesystem that holds files of that device number, by the
// mount table's type (statfs calls devtmpfs tmpfs); null for any other, and
// when there is no mount table to read.
const SystemFolder* systemFilesystem(dev_t device)
{
    std::vector<uint8_t> table;
    std::string ignored;
    if (!readRegularFile("/proc/self/mountinfo", kLargestMountTable, table, ignored)) {
        return nullptr;
    }
    // Each line: id parent major:minor root mount-point options... - type source options
    std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    std::istringstream lines(std::string(table.begin(), table.end()));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string id, parent, numbers, type;
        fields >> id >> parent >> numbers;
        size_t separator = line.find(" - ");
        if (numbers != wanted || separator == std::string::npos) {
            continue;
        }
        std::istringstream(line.substr(separator + 3)) >> type;
        for (const SystemFolder& system : kSystemFilesystems) {
            if (type == system.name) {
                return &system;
            }
        }
    }
    return nullptr;
}

}  // namespace

PathKind pathKind(const std::string& path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        return PathKind::Missing;
    }
    if (S_ISREG(status.st_mode)) {
        return PathKind::RegularFile;
    }
    if (S_ISDIR(status.st_mode)) {
        return PathKind::Folder;
    }
    return S_ISLNK(status.st_mode) ? PathKind::Link : PathKind::Special;
}

bool readRegularFile(const std::string& path, size_t largest, std::vector<uint8_t>& bytes,
                     std::string& error)
{
    // A look by name first, so that a device is not even opened...
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        error = readFailure(path, errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = notRegular(path, status.st_mode);
        return false;
    }
    // ...and the word of the descriptor, since a FIFO may have taken the
    // name's place since: opened without waiting for a writer, it is refused
    // here before any read.
    Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.fd < 0) {
        error = readFailure(path, errno);
        return false;
    }
    if (fstat(file.fd, &status) != 0) {
        error = readFailure(path, errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = notRegular(path, status.st_mode);
        return false;
    }
    if (static_cast<uintmax_t>(status.st_size) > largest) {
        error = overLargest(path, largest);
        return false;
    }
    // The size told is not trusted (a file of /proc tells 0, a file may grow
    // meanwhile): one byte past the largest is read to know it is over.
    constexpr size_t kChunk = 1 << 16;
    bytes.clear();
    bytes.reserve(static_cast<size_t>(status.st_size) + 1);
    for (;;) {
        size_t at = bytes.size();
        size_t want = std::min(kChunk - 1, largest - at) + 1;
        bytes.resize(at + want);
        ssize_t got = read(file.fd, bytes.data() + at, want);
        if (got < 0 && errno == EINTR) {
            bytes.resize(at);
            continue;
        }
        if (got < 0) {
            error = readFailure(path, errno);
            bytes.clear();
            return false;
        }
        bytes.resize(at + static_cast<size_t>(got));
        if (got == 0) {
            return true;
        }
        if (bytes.size() > largest) {
            error = overLargest(path, largest);
            bytes.clear();
            return false;
        }
    }
}

bool replaceFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error)
{
    const std::string cannot = "cannot write " + path + ": ";
    struct stat status {};
    if (lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) {
        error = cannot + whatItIs(status.st_mode) + " stands there, left as it is";
        return false;
    }
    // The new file's name is this process's and a count's, in the path's own
    // folder (a rename does not cross filesystems); O_EXCL and O_NOFOLLOW make
    // it a file of its own even if something of that name were there.
    static std::atomic<unsigned> count{0};
    std::string folder = path.substr(0, path.find_last_of('/') + 1);
    for (int tries = 0;; ++tries) {
        std::string fresh =
            folder + ".zeltra-" + std::to_string(getpid()) + "-" + std::to_string(count++) + ".new";
        Descriptor file(
            open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (file.fd < 0 && errno == EEXIST && tries < 100) {
            continue;
        }
        if (file.fd < 0) {
            error = cannot + std::strerror(errno);
            return false;
        }
        bool written = writeAll(file.fd, bytes);
        int failure = errno;
        if (written && close(file.fd) != 0) {
            written = false;
            failure = errno;
        }
        file.fd = -1;
        if (written && rename(fresh.c_str(), path.c_str()) != 0) {
            written = false;
            failure = errno;
        }
        if (!written) {
            unlink(fresh.c_str());
            error = cannot + std::strerror(failure);
        }
        return written;
    }
}

bool checkOutputFolder(const std::string& folder, std::string& error)
{
    namespace fs = std::filesystem;
    if (folder.empty()) {
        error = "\"\": an empty name, not a folder";
        return false;
    }
    // The nearest part of it that is there: the folder itself, or the folder
    // it will be made in.
    fs::path there = folder;
    struct stat status {};
    while (stat(there.c_str(), &status) != 0) {
        int failure = errno;
        bool further = (failure == ENOENT || failure == ENOTDIR) && there != "." && there != "/";
        if (!further) {
            error = folder + ": " + std::strerror(failure);
            return false;
        }
        there = there.has_parent_path() ? there.parent_path() : fs::path(".");
    }
    if (!S_ISDIR(status.st_mode)) {
        std::string part = there == fs::path(folder) ? "" : there.string() + " is ";
        error = folder + ": " + part + whatItIs(status.st_mode) + ", not a folder";
        return false;
    }
    // Where it truly is, links followed, with what is still to be made after.
    std::error_code failed;
    fs::path real = fs::canonical(there, failed);
    if (failed) {
        error = folder + ": " + failed.message();
        return false;
    }
    fs::path whole = (real / fs::path(folder).lexically_relative(there)).lexically_normal();
    for (const SystemFolder& system : kSystemFolders) {
        if (under(whole, system.name)) {
            error = folder + ": a folder of " + system.holds + " (" + system.name +
                    "), which takes no files";
            return false;
        }
    }
    if (const SystemFolder* system = systemFilesystem(status.st_dev)) {
        error = folder + ": a folder of " + system->holds + " (a " + system->name +
                " filesystem), which takes no files";
        return false;
    }
    return true;
}
