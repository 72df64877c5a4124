// The named shared block as the native platform layer keeps it: a POSIX
// object "/<namespace>.<name>", the namespace taken from
// ZELTRA_BLOCK_NAMESPACE, held with a shared flock by each user and removed
// by the last (platform/shared_block.cpp). The one place outside platform/
// that builds that name or knows that lock: tests, benchmarks and fuzz
// targets use it to give their process blocks of its own, to look at them and
// to play another program's part.
#pragma once

#include "mcp/nd_link_block.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cctype>
#include <string>

// Gives this process a block namespace of its own, once: the one the
// environment names (tests/CMakeLists.txt gives each test program one), else
// fallback, with the process id added so that two checkouts testing on one
// machine keep apart and a run started by hand never meets the real block.
// False when the environment could not take it.
inline bool useOwnBlockNamespace(const std::string& fallback)
{
    static const bool done = [&fallback] {
        const char* given = getenv("ZELTRA_BLOCK_NAMESPACE");
        std::string space = given != nullptr && *given != '\0' ? given : fallback;
        space += "-" + std::to_string(getpid());
        // The platform layer takes only letters, digits, '-' and '_' from it.
        for (char& c : space) {
            if (!isalnum(static_cast<unsigned char>(c)) && c != '_') {
                c = '-';
            }
        }
        return setenv("ZELTRA_BLOCK_NAMESPACE", space.c_str(), 1) == 0;
    }();
    return done;
}

// The POSIX object behind a block in this process's namespace.
inline std::string blockObjectName(const char* name = kNdLinkBlockName)
{
    const char* space = getenv("ZELTRA_BLOCK_NAMESPACE");
    std::string prefix = space != nullptr && *space != '\0' ? std::string(space) + "." : "";
    return "/" + prefix + name;
}

// Removes the block's name, so the next open starts a new one, whoever still
// holds the old.
inline void removeBlock(const char* name = kNdLinkBlockName)
{
    shm_unlink(blockObjectName(name).c_str());
}

// Whether the block's object exists: it lives while a user has it open.
inline bool blockExists(const char* name = kNdLinkBlockName)
{
    int object = shm_open(blockObjectName(name).c_str(), O_RDONLY, 0);
    if (object < 0) {
        return false;
    }
    close(object);
    return true;
}

// Holds an object made by hand as every user of the block holds it while it
// has it open: with a shared lock. An object no one holds is one that users
// ended without closing, and the next open replaces it with a new one.
inline bool holdAsBlockUser(int object)
{
    return flock(object, LOCK_SH) == 0;
}
