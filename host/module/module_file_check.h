// A look at a module file before the platform's loader maps it. A loader
// trusts the file's headers: a library cut short ends the process with a bus
// error inside the loader. Here a file whose headers point past its end, or
// that is no module at all, is refused with a message instead.
#pragma once

#include "host/common/checked_bytes.h"

#include <cstddef>
#include <string>

namespace host {

// A gauge module is a few hundred kilobytes, the sanitized build's too; a
// file far larger is no gauge module.
constexpr size_t kLargestModule = size_t{64} << 20;

// True when the bytes look like a whole ELF shared library or Windows DLL
// (which of the two this host can load is the loader's to say). False with
// error saying what is wrong, in words for the user.
bool checkModuleBytes(Bytes file, std::string& error);

// The same for a file: also refuses what is not a regular file (a folder, a
// FIFO, a device), a missing file and a file too large to be a gauge module.
// Here error begins with the path.
bool checkModuleFile(const std::string& path, std::string& error);

}  // namespace host
