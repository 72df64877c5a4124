// The blocks users killed before they could close them left: each of the
// named block's objects in a namespace that no one holds goes, taken away as
// a last user takes it at close (shared_block_posix.h), so that one being
// opened or held is never touched.
#include "platform/platform.h"
#include "platform/shared_block_posix.h"

#include <dirent.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// Where the C library keeps the POSIX shared memory objects, as files named
// like the objects without their '/'.
constexpr const char kObjectFolder[] = "/dev/shm";

// Whether the file name is "<namespace>.<name>", as an object's name in a
// namespace is written (shared_block.cpp).
bool isNamespacedObject(const char* file, const char* name)
{
    size_t fileLength = strlen(file);
    size_t nameLength = strlen(name);
    if (fileLength < nameLength + 2) {
        return false;
    }
    size_t spaceLength = fileLength - nameLength - 1;
    if (file[spaceLength] != kNamespaceEnd || strcmp(file + spaceLength + 1, name) != 0) {
        return false;
    }
    for (size_t at = 0; at < spaceLength; ++at) {
        if (!isNamespaceCharacter(file[at])) {
            return false;
        }
    }
    return true;
}

}  // namespace

int removeLeftoverSharedBlocks(const char* name)
{
    DIR* objects = opendir(kObjectFolder);
    if (objects == nullptr) {
        return 0;
    }
    int removed = 0;
    while (dirent* entry = readdir(objects)) {
        if (!isNamespacedObject(entry->d_name, name)) {
            continue;
        }
        std::string object = std::string("/") + entry->d_name;
        // shm_open follows no link.
        int descriptor = shm_open(object.c_str(), O_RDONLY, 0);
        if (descriptor < 0) {
            continue;
        }
        struct stat status;
        if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == geteuid() && removeNameIfLast(object.c_str(), descriptor)) {
            ++removed;
        }
        close(descriptor);
    }
    closedir(objects);
    return removed;
}
