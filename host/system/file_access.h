// The files the host reads and writes, whoever named them: a scenario passed
// around, the approved pictures beside it, the bitmaps and modules it loads,
// the pictures it leaves under an output folder. A path may name a FIFO that
// no one writes, a device that never ends, a folder, or a link to a file far
// away; these operations never block on the first, read without bound from
// the second, or write through the last. Each message begins with the path
// ("x.scn: a FIFO, not a regular file"), the writer's with "cannot write
// <path>: ", so that a caller can put its own words before it. Part of the
// host's platform library, not of what the gauges carry; one body a platform
// (file_access_posix.cpp, file_access_win32.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// What a path names, a link at its end taken as the link itself; Missing also
// when it cannot be looked at. Special is a FIFO, a device or a socket
// (Windows tells only a device, and calls a reparse point, a link or a
// junction, Link). Nothing is opened.
enum class PathKind { Missing, RegularFile, Folder, Link, Special };
PathKind pathKind(const std::string& path);

// The whole of a regular file (through a link), into bytes. False with error
// naming the path and what it is when it is missing ("no such file"),
// unreadable, not a regular file ("a FIFO", "a device", "a folder", "a
// socket", ", not a regular file": refused before anything is read, a FIFO
// without ever waiting for a writer) or over `largest` bytes ("over N
// bytes": at most largest + 1 are read to tell, whatever size it claims).
bool readRegularFile(const std::string& path, size_t largest, std::vector<uint8_t>& bytes,
                     std::string& error);

// Writes bytes as the whole file at path: into a new file of a name of its
// own in the same folder (".zeltra-<process>-<count>.new", made only if no
// such name is there, with the usual permissions less the umask), which then
// takes the path's place in one rename. So a reader never meets half a file,
// a link at the path is replaced (never followed), and what stood there is
// never opened. False with error ("cannot write <path>: ...") and nothing
// changed when the path is a folder or a special file (a FIFO, a device, a
// socket), or when the new file cannot be made, written or renamed; no new
// file is left behind.
bool replaceFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

// The same for text: the bytes as they are, a character a byte.
inline bool readRegularFile(const std::string& path, size_t largest, std::string& text,
                            std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!readRegularFile(path, largest, bytes, error)) {
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}
inline bool replaceFile(const std::string& path, const std::string& text, std::string& error)
{
    return replaceFile(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
        error);
}

// Whether a folder named for output (a command's --output-dir) may take files:
// a folder, or missing where a folder could be made (the nearest part of it
// that is there is a folder). Refused, with error naming the folder and why:
// an empty name, a file, FIFO, device or socket, and the system's own folders
// of devices and processes, which hold no files (POSIX: /dev, /proc, /sys and
// all below them, through links too, and any folder on a devtmpfs, proc,
// sysfs or devpts filesystem).
bool checkOutputFolder(const std::string& folder, std::string& error);
