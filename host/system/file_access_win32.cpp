// The host's files on Windows: a file is looked at through the handle that
// was opened, and written by a move over the path.
#include "host/system/file_access.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

namespace {

// Gives a Windows error code as text that can follow a path in a message, the code kept beside it:
// code 5 becomes "Access is denied (error 5)". A code the system has no words for still gives
// "Windows error" and its number.
std::string systemMessage(DWORD code)
{
    char text[256] = {};
    // Inserts are ignored because some system messages hold placeholders such as %1, and no
    // arguments are passed to fill them.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, text, sizeof text, nullptr);
    // The system ends its messages with a full stop and a line break, which would split the
    // caller's line. A length of 0, when no message was found, skips the loop before text[length -
    // 1] is looked at.
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                          text[length - 1] == '.' || text[length - 1] == ' ')) {
        --length;
    }
    std::string message(text, length);
    return (message.empty() ? "Windows error" : message) + " (error " + std::to_string(code) + ")";
}

std::string readFailure(const std::string& path, DWORD code)
{
    // The first code is for a missing last part, the second for a missing folder on the way; both
    // read the same to the caller.
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
        return path + ": no such file";
    }
    return path + ": cannot be read: " + systemMessage(code);
}

std::string overLargest(const std::string& path, size_t largest)
{
    return path + ": over " + std::to_string(largest) + " bytes";
}

// What an open handle is, when it is no file on a disk.
const char* handleKind(HANDLE file)
{
    switch (GetFileType(file)) {
    case FILE_TYPE_DISK:
        return nullptr;
    case FILE_TYPE_CHAR:
        return "a device";
    case FILE_TYPE_PIPE:
        return "a pipe";
    default:
        return "a special file";
    }
}

// Closes the handle on every way out.
struct Handle {
    explicit Handle(HANDLE opened) : handle(opened) {}
    ~Handle()
    {
        // CreateFileA reports failure with INVALID_HANDLE_VALUE, not null, so that is the value
        // that means nothing to close.
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
        }
    }
    // A copy would close the same handle a second time.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE handle;
};

bool writeAll(HANDLE file, std::span<const uint8_t> bytes)
{
    size_t at = 0;
    while (at < bytes.size()) {
        DWORD wrote = 0;
        // WriteFile counts in a DWORD, narrower than a 64-bit size_t, so the bytes go in pieces of
        // at most 1 MiB: 2.5 MiB takes at least three writes.
        DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - at, 1 << 20));
        // A write that takes nothing counts as a failure, or the loop would never move on.
        if (!WriteFile(file, bytes.data() + at, want, &wrote, nullptr) || wrote == 0) {
            return false;
        }
        at += wrote;
    }
    return true;
}

}  // namespace

PathKind pathKind(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return PathKind::Missing;
    }
    // Asked before the folder bit: a junction carries both and would otherwise be told as a
    // folder.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return PathKind::Link;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return PathKind::Folder;
    }
    return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? PathKind::Special : PathKind::RegularFile;
}

bool readRegularFile(const std::string& path, size_t largest, std::vector<uint8_t>& bytes,
                     std::string& error)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = readFailure(path, GetLastError());
        return false;
    }
    // Told apart by name first, since CreateFileA opened this way refuses a folder with a mere
    // access error.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = path + ": a folder, not a regular file";
        return false;
    }
    // Sharing everything lets the file be opened while another program holds it for writing or
    // deleting, as long as that program shares reading.
    Handle file(CreateFileA(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.handle == INVALID_HANDLE_VALUE) {
        error = readFailure(path, GetLastError());
        return false;
    }
    // Asked of the handle before any size or read, as reading a pipe or a console could wait for
    // input.
    if (const char* kind = handleKind(file.handle)) {
        error = path + ": " + kind + ", not a regular file";
        return false;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.handle, &size)) {
        error = readFailure(path, GetLastError());
        return false;
    }
    if (static_cast<uint64_t>(size.QuadPart) > largest) {
        error = overLargest(path, largest);
        return false;
    }
    // One byte past the largest is read to know a file that grew is over.
    constexpr size_t kChunk = 1 << 16;
    // Refusals above leave the caller's bytes as they were; from here on a failure leaves them
    // empty.
    bytes.clear();
    bytes.reserve(static_cast<size_t>(size.QuadPart) + 1);
    for (;;) {
        size_t at = bytes.size();
        // The 1 is added after the min, so that a largest of SIZE_MAX does not wrap to 0. With
        // largest 100000 the first read asks for 65536 bytes and the next for 34465; if both come
        // in full, 100001 bytes show the file is over. The subtraction cannot go below zero, since
        // a size past largest returns at the end of each round.
        DWORD want = static_cast<DWORD>(std::min(kChunk - 1, largest - at) + 1);
        bytes.resize(at + want);
        DWORD got = 0;
        if (!ReadFile(file.handle, bytes.data() + at, want, &got, nullptr)) {
            error = readFailure(path, GetLastError());
            bytes.clear();
            return false;
        }
        bytes.resize(at + got);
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
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        error = cannot + ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? "a folder" : "a device") +
                " stands there, left as it is";
        return false;
    }
    // The new file's name is this process's and a count's, in the path's own
    // folder (a move does not cross volumes); CREATE_NEW makes it a file of
    // its own even if something of that name were there.
    static std::atomic<unsigned> count{0};
    // With no separator find_last_of gives npos, and npos + 1 is 0: the folder is empty and the
    // new file goes in the current directory.
    std::string folder = path.substr(0, path.find_last_of("/\\") + 1);
    for (int tries = 0;; ++tries) {
        std::string fresh = folder + ".zeltra-" + std::to_string(GetCurrentProcessId()) + "-" +
                            std::to_string(count++) + ".new";
        HANDLE created = CreateFileA(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD failure = GetLastError();
        // Only a name already taken is tried again, each time with the next count; after 100 such
        // retries the error is reported.
        if (created == INVALID_HANDLE_VALUE && failure == ERROR_FILE_EXISTS && tries < 100) {
            continue;
        }
        if (created == INVALID_HANDLE_VALUE) {
            error = cannot + systemMessage(failure);
            return false;
        }
        bool written = writeAll(created, bytes);
        failure = GetLastError();
        // CloseHandle stands first in the condition so that it runs even after a failed write. Its
        // own error is kept only when the write went well, so the first failure is the one
        // reported.
        if (!CloseHandle(created) && written) {
            written = false;
            failure = GetLastError();
        }
        // The file must be closed by now: it was opened with no sharing, and an open handle would
        // block the move, as it would the delete below.
        if (written && !MoveFileExA(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            written = false;
            failure = GetLastError();
        }
        if (!written) {
            DeleteFileA(fresh.c_str());
            error = cannot + systemMessage(failure);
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
    // \\.\ names a device, not a folder on a disk.
    if (folder.starts_with("\\\\.\\") || folder.starts_with("//./")) {
        error = folder + ": a device, which takes no files";
        return false;
    }
    // The nearest part of it that is there: the folder itself, or the folder
    // it will be made in.
    fs::path there = folder;
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    while ((attributes = GetFileAttributesA(there.string().c_str())) == INVALID_FILE_ATTRIBUTES) {
        DWORD failure = GetLastError();
        // Only a missing part sends the search upwards; another failure, such as denied access, is
        // reported at once. "." and the root end the climb, having nothing above them to try.
        bool further = (failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND) &&
                       there != "." && there != there.root_path();
        if (!further) {
            error = folder + ": " + systemMessage(failure);
            return false;
        }
        fs::path up = there.parent_path();
        // A relative name of one part has an empty parent, which stands for the current directory.
        // So "out\a", with neither part there, is looked for as "out\a", "out" and then ".".
        there = up.empty() ? fs::path(".") : up;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        // The part in the way is named only when it is not the folder asked for: if "out" is a
        // file, "out\a" gives "out\a: out is a file, not a folder".
        std::string part = there == fs::path(folder) ? "" : there.string() + " is ";
        error = folder + ": " + part +
                ((attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? "a device" : "a file") +
                ", not a folder";
        return false;
    }
    return true;
}
