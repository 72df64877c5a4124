// The named shared block: a paging-file mapping on Windows, a POSIX shared
// memory object of the same name natively, living as long as its users on
// both.
#include "platform/platform.h"

#if defined(_WIN32)
#include <windows.h>

SharedBlockHandle createSharedBlock(const char* name, uint32_t size)
{
    return CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
}

void* mapSharedBlock(SharedBlockHandle block, uint32_t)
{
    return MapViewOfFile(block, FILE_MAP_ALL_ACCESS, 0, 0, 0);
}

void unmapSharedBlock(void* view, uint32_t)
{
    UnmapViewOfFile(view);
}

void closeSharedBlock(SharedBlockHandle block)
{
    CloseHandle(block);
}

#else
#include "platform/shared_block_posix.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

// A Windows mapping lives while a handle to it is open and is created
// zero-filled when none is; a POSIX object lives until it is removed. So that
// a new session starts from zeros here as well, every user holds a shared
// flock on the object while it has it open; at close a user that can take
// the lock exclusively is the last, and removes the name. An opener that
// takes the lock exclusively is alone: a new object is sized, and one that
// holds bytes was left by users that ended without closing it (a killed
// process) and is replaced by a new one; one in a namespace no one opens
// again is removed by removeLeftoverSharedBlocks, which takes the lock as a
// last user does (shared_block_leftovers_linux.cpp). Whoever holds a lock
// checks that the name still leads to its object: a last user may have
// removed it, or an opener replaced it, between the open and the lock.

namespace {

// The object's name: "/NDPassData", or "/<namespace>.NDPassData" when
// ZELTRA_BLOCK_NAMESPACE is set, so that test runs and workbenches on one
// machine keep apart. Only letters, digits, '-' and '_' are taken from the
// namespace.
constexpr size_t kObjectNameRoom = 96;

bool objectName(const char* name, char (&out)[kObjectNameRoom])
{
    size_t length = 0;
    out[length++] = '/';
    const char* space = getenv("ZELTRA_BLOCK_NAMESPACE");
    if (space != nullptr && *space != '\0') {
        for (const char* c = space; *c != '\0'; ++c) {
            if (!isNamespaceCharacter(*c) || length + 2 >= sizeof out) {
                return false;
            }
            out[length++] = *c;
        }
        out[length++] = kNamespaceEnd;
    }
    size_t nameLength = strlen(name);
    if (length + nameLength + 1 > sizeof out) {
        return false;
    }
    memcpy(out + length, name, nameLength + 1);
    return true;
}

// The blocks this module (or program) has open: the handle is the slot, which
// keeps the name for the removal at close. A module opens one block at a
// time; a program a few.
struct OpenBlock {
    std::atomic<int> descriptor;  // -1: free
    char object[kObjectNameRoom];
};

constexpr int kFree = -1;
constexpr int kClaimed = -2;
constexpr size_t kOpenBlocks = 16;
constinit OpenBlock openBlocks[kOpenBlocks] = {
    {kFree, {}}, {kFree, {}}, {kFree, {}}, {kFree, {}}, {kFree, {}}, {kFree, {}},
    {kFree, {}}, {kFree, {}}, {kFree, {}}, {kFree, {}}, {kFree, {}}, {kFree, {}},
    {kFree, {}}, {kFree, {}}, {kFree, {}}, {kFree, {}},
};

OpenBlock* claimSlot()
{
    for (OpenBlock& slot : openBlocks) {
        int expected = kFree;
        if (slot.descriptor.compare_exchange_strong(expected, kClaimed)) {
            return &slot;
        }
    }
    return nullptr;
}

// Ours and private to us: no other account may read the settings or write the
// fields. Anything else under the name is left alone and not used.
bool isPrivate(int descriptor)
{
    struct stat status;
    return fstat(descriptor, &status) == 0 && status.st_uid == geteuid() &&
           (status.st_mode & 077) == 0;
}

bool flockRetried(int descriptor, int operation)
{
    int result;
    do {
        result = flock(descriptor, operation);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

enum class Opened { Held, Again, Failed };

// One attempt: the object under the name, held with a shared lock.
Opened openHeld(const char* object, uint32_t size, int& descriptor)
{
    descriptor = shm_open(object, O_RDWR | O_CREAT, 0600);
    if (descriptor < 0) {
        return Opened::Failed;
    }
    if (!isPrivate(descriptor)) {
        close(descriptor);
        return Opened::Failed;
    }
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        // No one holds it: new, or left by users that ended without closing.
        struct stat status;
        if (fstat(descriptor, &status) != 0 || !namesObject(object, descriptor)) {
            close(descriptor);
            return Opened::Again;
        }
        if (status.st_size != 0) {
            shm_unlink(object);
            close(descriptor);
            return Opened::Again;
        }
        if (ftruncate(descriptor, size) != 0) {
            shm_unlink(object);
            close(descriptor);
            return Opened::Failed;
        }
    }
    // Shared with every other user; turning the exclusive lock into this one
    // lets go of it first, so the name is checked after.
    if (!flockRetried(descriptor, LOCK_SH)) {
        close(descriptor);
        return Opened::Failed;
    }
    if (!namesObject(object, descriptor)) {
        close(descriptor);
        return Opened::Again;
    }
    return Opened::Held;
}

// Each retry follows another user's removal or replacement of the name; a
// name that keeps changing under us gives no block rather than a wait.
constexpr int kAttempts = 64;

}  // namespace

SharedBlockHandle createSharedBlock(const char* name, uint32_t size)
{
    OpenBlock* slot = claimSlot();
    if (slot == nullptr) {
        return nullptr;
    }
    int descriptor = kFree;
    Opened opened = objectName(name, slot->object) ? Opened::Again : Opened::Failed;
    for (int attempt = 0; attempt < kAttempts && opened == Opened::Again; ++attempt) {
        opened = openHeld(slot->object, size, descriptor);
    }
    if (opened != Opened::Held) {
        slot->descriptor.store(kFree);
        return nullptr;
    }
    slot->descriptor.store(descriptor);
    return slot;
}

void* mapSharedBlock(SharedBlockHandle block, uint32_t size)
{
    int descriptor = static_cast<OpenBlock*>(block)->descriptor.load();
    struct stat status;
    if (fstat(descriptor, &status) != 0) {
        return nullptr;
    }
    // A block shorter than ours, made by another program, would fault on access.
    if (status.st_size < static_cast<off_t>(size)) {
        return nullptr;
    }
    void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    return view == MAP_FAILED ? nullptr : view;
}

void unmapSharedBlock(void* view, uint32_t size)
{
    munmap(view, size);
}

void closeSharedBlock(SharedBlockHandle block)
{
    auto* slot = static_cast<OpenBlock*>(block);
    int descriptor = slot->descriptor.load();
    // The last user removes the name; any other only lets go.
    removeNameIfLast(slot->object, descriptor);
    close(descriptor);
    slot->descriptor.store(kFree);
}

#endif
