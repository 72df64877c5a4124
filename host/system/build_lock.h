// One build at a time in a build folder. Two builds writing into one folder
// at once break each other (a half-written object, a module copied while
// the linker still writes it), and they come from many places: make in two
// terminals, the workbench's reload on save. Each holds the folder's lock
// from its start until it has copied what it needs of the output, and any
// other waits its turn. scripts/build-lock.sh takes the same lock for make's
// builds. The lock is an flock on a file in the folder, so the system frees
// it however its holder ends; the holder writes into the file what it is,
// for the message of one that waits. Only the native build builds anything,
// so only the native body exists (build_lock_posix.cpp).
#pragma once

#include <functional>
#include <string>

class BuildLock {
public:
    // holder says what takes it, for one that waits: "zeltra-host serve,
    // reload on save"; its process id is added.
    BuildLock(std::string buildDir, std::string holder);
    ~BuildLock() { release(); }
    BuildLock(const BuildLock&) = delete;
    BuildLock& operator=(const BuildLock&) = delete;

    // Takes the lock, waiting while another holds it. When it has to wait it
    // says so first, once, through waiting: "waiting for the build in DIR by
    // make run (pid 1234)…". Without stillWanted it waits as long as that
    // takes; with it, it asks stillWanted before each look at the lock and
    // gives up (false, error left empty) when told no. False with error set
    // when the lock cannot be had at all (no such folder).
    bool take(const std::function<void(const std::string&)>& waiting, std::string& error,
              const std::function<bool()>& stillWanted = {});
    // Lets go; the next to wait takes it.
    void release();
    bool held() const { return lock_ >= 0; }

private:
    std::string buildDir_;
    std::string holder_;
    int lock_ = -1;
};

// The file whose flock is the lock of the build folder.
std::string buildLockFile(const std::string& buildDir);
