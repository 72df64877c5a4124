// What the native body of the named block (shared_block.cpp) and the removal
// of the blocks killed users left (shared_block_leftovers_linux.cpp) share:
// how a namespace is written into an object's name, and how the last user
// takes the name away. Gauge code: no heap.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// An object's name is "/<namespace>.<name>" in a namespace, "/<name>" outside
// any; a namespace is made of these characters only.
constexpr char kNamespaceEnd = '.';
inline bool isNamespaceCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

// Whether the name leads to the object the descriptor has open.
inline bool namesObject(const char* object, int descriptor)
{
    int named = shm_open(object, O_RDONLY, 0);
    if (named < 0) {
        return false;
    }
    struct stat ours;
    struct stat theirs;
    bool same = fstat(descriptor, &ours) == 0 && fstat(named, &theirs) == 0 &&
                ours.st_dev == theirs.st_dev && ours.st_ino == theirs.st_ino;
    close(named);
    return same;
}

// Removes the name when no one else holds the object the descriptor has open
// and the name still leads to it. Every user holds a shared lock while it has
// the object open and an opener takes the lock before it trusts the object,
// so one that can take the lock exclusively is alone with it: it may go. A
// failed try lets go of a shared lock the descriptor held; the caller closes
// it next either way.
inline bool removeNameIfLast(const char* object, int descriptor)
{
    return flock(descriptor, LOCK_EX | LOCK_NB) == 0 && namesObject(object, descriptor) &&
           shm_unlink(object) == 0;
}
