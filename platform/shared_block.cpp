// The named shared block: a paging-file mapping on Windows, a POSIX shared
// memory object of the same name natively.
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
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The object's name: "/NDPassData", or "/<namespace>.NDPassData" when
// ZELTRA_BLOCK_NAMESPACE is set, so that test runs on one machine keep apart.
// Only letters, digits, '-' and '_' are taken from the namespace.
bool objectName(const char* name, char (&out)[96])
{
    size_t length = 0;
    out[length++] = '/';
    const char* space = getenv("ZELTRA_BLOCK_NAMESPACE");
    if (space != nullptr && *space != '\0') {
        for (const char* c = space; *c != '\0'; ++c) {
            bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                         (*c >= '0' && *c <= '9') || *c == '-' || *c == '_';
            if (!plain || length + 2 >= sizeof out) {
                return false;
            }
            out[length++] = *c;
        }
        out[length++] = '.';
    }
    size_t nameLength = strlen(name);
    if (length + nameLength + 1 > sizeof out) {
        return false;
    }
    memcpy(out + length, name, nameLength + 1);
    return true;
}

// Handles carry the descriptor plus one, so that descriptor 0 is not "none".
SharedBlockHandle toHandle(int descriptor)
{
    return reinterpret_cast<SharedBlockHandle>(static_cast<intptr_t>(descriptor) + 1);
}

int toDescriptor(SharedBlockHandle handle)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(handle) - 1);
}

}  // namespace

SharedBlockHandle createSharedBlock(const char* name, uint32_t size)
{
    char object[96];
    if (!objectName(name, object)) {
        return nullptr;
    }
    // Owner-only: the block is this user's, not every local account's.
    int descriptor = shm_open(object, O_RDWR | O_CREAT | O_EXCL, 0600);
    if (descriptor >= 0) {
        if (ftruncate(descriptor, size) != 0) {
            close(descriptor);
            shm_unlink(object);
            return nullptr;
        }
        return toHandle(descriptor);
    }
    descriptor = shm_open(object, O_RDWR, 0);
    if (descriptor < 0) {
        return nullptr;
    }
    // Opened, not created: trust it only if it is ours and private to us.
    struct stat status;
    if (fstat(descriptor, &status) != 0 || status.st_uid != geteuid() ||
        (status.st_mode & 077) != 0) {
        close(descriptor);
        return nullptr;
    }
    return toHandle(descriptor);
}

void* mapSharedBlock(SharedBlockHandle block, uint32_t size)
{
    int descriptor = toDescriptor(block);
    struct stat status;
    if (fstat(descriptor, &status) != 0) {
        return nullptr;
    }
    // An empty object is one whose creator died before sizing it; it is ours
    // and private (checked when it was opened), so it takes the size now.
    if (status.st_size == 0 && ftruncate(descriptor, size) == 0) {
        status.st_size = size;
    }
    // A block shorter than ours, left by another program, would fault on access.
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
    close(toDescriptor(block));
}

#endif
