// The host's files, whoever named them: what stands at a path (a FIFO that
// no one writes, a device that never ends, a folder, a link to a file
// outside, a file over the limit) met by the reader and by the writer, and
// the folders an output folder may be. A call that would hang if the code
// went wrong runs in a child process (testing/answer_in_child.h).
#include "host/system/file_access.h"
#include "testing/answer_in_child.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Small, so that the rows on either side of it, 64 and 65 bytes, are cheap to make.
constexpr size_t kLimit = 64;

// The things under test are made in the folder "inside", while a link's target lies beside it in
// the scratch folder. folder_ refers to the path held by scratch_ and so has to be declared after
// it.
class FileAccess : public testing::Test {
protected:
    void SetUp() override { fs::create_directory(folder_ / "inside"); }

    std::string at(const std::string& name) const { return scratch_.at(name); }
    std::string write(const std::string& name, const std::string& bytes) const
    {
        return scratch_.write(name, bytes);
    }
    // What the writer left behind of its new files.
    std::vector<std::string> leftOver() const
    {
        // Finds the writer's own new files by the start of their name, ".zeltra-". The list is
        // empty once each of them has been moved into place or removed, after a refusal as well as
        // after a success.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_ / "inside")) {
            if (entry.path().filename().string().starts_with(".zeltra-")) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    ScratchFolder scratch_;
    const fs::path& folder_ = scratch_.path();
};

// Turns the reader's result into one string, "read " and the bytes or "refused " and the error,
// which the child can hand back. When no answer comes from the child the string says so, and a
// read that blocks fails its own row instead of stopping the whole run.
std::string readAnswer(const std::string& path)
{
    return answerInChild([&path] {
               std::vector<uint8_t> bytes;
               std::string error;
               return readRegularFile(path, kLimit, bytes, error)
                          ? "read " + std::string(bytes.begin(), bytes.end())
                          : "refused " + error;
           })
        .value_or("no answer: it hangs");
}

// The writer's counterpart of readAnswer. What the child does to the files lasts after it has
// ended, so the test can look at the path and at the folder afterwards.
std::string writeAnswer(const std::string& path, const std::string& text)
{
    return answerInChild([&path, &text] {
               std::string error;
               return replaceFile(
                          path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error)
                          ? "wrote"
                          : "refused " + error;
           })
        .value_or("no answer: it hangs");
}

// Each row: what stands at the path, how it is made (the path it is at, or
// empty when it cannot be made here), what the reader answers ("read" and
// the bytes, or the refusal after the path) and the writer ("wrote", or the
// refusal after "cannot write <path>"), and what stands there after the write.
struct StandingThere {
    const char* what;
    std::function<std::string(const fs::path&)> make;
    std::string read;
    std::string write;
    PathKind afterWrite;
};

}  // namespace

TEST_F(FileAccess, WhatStandsAtAPathMeetsTheReaderAndTheWriterWithoutEverBlockingOrFollowing)
{
    // The target of the link row. It lies outside the folder written to, and its bytes are checked
    // once more after all the rows.
    const std::string outside = write("outside.txt", "the outside file's own bytes");
    const std::string fresh = "the bytes written";
    const StandingThere cases[] = {
        {"no file", [](const fs::path& inside) { return (inside / "new").string(); },
         ": no such file", "wrote", PathKind::RegularFile},
        {"a file at the limit",
         [](const fs::path& inside) {
             std::ofstream(inside / "full") << std::string(kLimit, 'x');
             return (inside / "full").string();
         },
         "read " + std::string(kLimit, 'x'), "wrote", PathKind::RegularFile},
        {"a file over the limit",
         [](const fs::path& inside) {
             std::ofstream(inside / "over") << std::string(kLimit + 1, 'x');
             return (inside / "over").string();
         },
         ": over 64 bytes", "wrote", PathKind::RegularFile},
        {"a FIFO no one writes",
         [](const fs::path& inside) {
             return mkfifo((inside / "fifo").c_str(), 0600) == 0 ? (inside / "fifo").string() : "";
         },
         ": a FIFO, not a regular file", ": a FIFO stands there, left as it is", PathKind::Special},
        {"a link to a file outside",
         [&outside](const fs::path& inside) {
             fs::create_symlink(outside, inside / "link");
             return (inside / "link").string();
         },
         "read the outside file's own bytes", "wrote", PathKind::RegularFile},
        {"a folder",
         [](const fs::path& inside) {
             fs::create_directory(inside / "folder");
             return (inside / "folder").string();
         },
         ": a folder, not a regular file", ": a folder stands there, left as it is",
         PathKind::Folder},
        // The device /dev/zero is, as a node of the test's own: a writer gone
        // wrong must not replace the machine's.
        {"a device that never ends",
         [](const fs::path& inside) {
             fs::path node = inside / "zero";
             return mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0 ? node.string() : "";
         },
         ": a device, not a regular file", ": a device stands there, left as it is",
         PathKind::Special},
        {"a file in a folder that is not there",
         [](const fs::path& inside) { return (inside / "none" / "f").string(); }, ": no such file",
         ": No such file or directory", PathKind::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made for each row just before its use. The reader must go before the writer, because a
        // successful write replaces what stands at the path, and the reader would then meet the
        // new file.
        std::string path = c.make(folder_ / "inside");
        // Making a device node needs rights that an ordinary user lacks. Such a row is reported
        // and passed over, so the test can still succeed for that user.
        if (path.empty()) {
            std::cout << "not here: " << c.what << " cannot be made by this user\n";
            continue;
        }
        std::string read = readAnswer(path);
        // The table leaves the path out of a refusal, as it is known only once the row's file has
        // been made. For the file of 65 bytes the full text is "refused ", the path and ": over 64
        // bytes".
        EXPECT_EQ(read, c.read.starts_with("read ") ? c.read : "refused " + path + c.read);
        std::string wrote = writeAnswer(path, fresh);
        EXPECT_EQ(wrote, c.write == "wrote" ? c.write : "refused cannot write " + path + c.write);
        // pathKind does not follow links, so a regular file here in the link's row shows that the
        // link itself was replaced.
        PathKind after = pathKind(path);
        EXPECT_EQ(after, c.afterWrite);
        // The bytes are read in this process, without a child to take a hang, so only a regular
        // file is opened: opening a FIFO that has no writer would block.
        if (wrote == "wrote" && after == PathKind::RegularFile) {
            EXPECT_EQ(fileBytes(path), fresh);
        }
        // Checked in every row, so that a refused write has to clear up after itself too.
        EXPECT_EQ(leftOver(), std::vector<std::string>{}) << "the writer's new file stays behind";
    }
    EXPECT_EQ(fileBytes(outside), "the outside file's own bytes")
        << "a link is never written through";
}

TEST_F(FileAccess, TheMachinesOwnDevicesAreRefusedByTheReader)
{
    // /dev/null would read as an empty file and the other two would never end, yet all three must
    // be refused for what they are. Only the reader is tried on them, because a wrong write would
    // change the machine itself.
    for (const char* device : {"/dev/zero", "/dev/null", "/dev/urandom"}) {
        EXPECT_EQ(readAnswer(device),
                  std::string("refused ") + device + ": a device, not a regular file");
    }
}

TEST_F(FileAccess, PathKindTakesALinkAsTheLinkItself)
{
    fs::create_symlink(folder_ / "inside", folder_ / "to-folder");
    // Nothing exists at the target, and a symbolic link may still be made to it. The link must be
    // reported as a link although its target, asked for by its own name below, is missing.
    fs::create_symlink(folder_ / "gone", folder_ / "dangling");
    EXPECT_EQ(pathKind(at("to-folder")), PathKind::Link);
    EXPECT_EQ(pathKind(at("dangling")), PathKind::Link);
    EXPECT_EQ(pathKind(at("inside")), PathKind::Folder);
    EXPECT_EQ(pathKind(write("file", "x")), PathKind::RegularFile);
    EXPECT_EQ(pathKind(at("gone")), PathKind::Missing);
    EXPECT_EQ(pathKind("/dev/null"), PathKind::Special);
}

TEST_F(FileAccess, AnOutputFolderIsAFolderForFilesOrOneThatCanBeMade)
{
    const std::string devices = ": a folder of the system's devices (/dev), which takes no files";
    std::string climb = at("missing");
    // Forty steps up are meant to pass the root from any usual scratch folder, and ".." at the
    // root stays there, so climb + "/dev/new" means /dev/new. As the first part, "missing", does
    // not exist, the system cannot resolve the path, and the check has to work out the ".." steps
    // itself.
    for (int n = 0; n < 40; ++n) {
        climb += "/..";
    }
    // A link's own name says nothing of /dev, so this link and the path below it are refused only
    // if the check follows links. The link to "inside" must be taken for the same reason.
    fs::create_directory_symlink("/dev", folder_ / "to-dev");
    fs::create_directory_symlink(folder_ / "inside", folder_ / "to-inside");
    mkfifo(at("fifo").c_str(), 0600);
    const std::string file = write("file", "x");
    const struct {
        const char* what;
        std::string folder;
        // Holds the whole error but for the folder's name in front. For the empty name there is
        // nothing to put in front, so that row's text brings its own pair of quotes.
        std::string refusal;  // after the folder's name; empty when taken
    } cases[] = {
        {"a folder", at("inside"), ""},
        {"a folder still to be made, two deep", at("inside/new/deeper"), ""},
        {"a link to a folder", at("to-inside"), ""},
        {"a relative name", "relative-folder-not-made", ""},
        {"/dev", "/dev", devices},
        {"a folder to be made below /dev", "/dev/shm/zeltra-never-made", devices},
        {"a link to /dev", at("to-dev"), devices},
        {"below a link to /dev", at("to-dev/pts"), devices},
        {"/dev reached by .. from a folder still to be made", climb + "/dev/new", devices},
        {"/proc", "/proc/self",
         ": a folder of the system's processes (/proc), which takes no files"},
        {"/sys", "/sys", ": a folder of the kernel's objects (/sys), which takes no files"},
        {"a FIFO", at("fifo"), ": a FIFO, not a folder"},
        {"a device", "/dev/null", ": a device, not a folder"},
        {"a file", file, ": a regular file, not a folder"},
        {"a folder under a file", file + "/sub", ": " + file + " is a regular file, not a folder"},
        {"an empty name", "", "\"\": an empty name, not a folder"},
    };
    for (const auto& c : cases) {
        std::string error;
        bool taken = checkOutputFolder(c.folder, error);
        // A folder must be taken exactly when its row has no refusal, and the error text is
        // compared only for the refused ones.
        EXPECT_EQ(taken, c.refusal.empty()) << c.what << ": " << error;
        if (!c.refusal.empty()) {
            EXPECT_EQ(error, c.folder + c.refusal) << c.what;
        }
    }
    // The name is relative to the folder the test runs in, outside the scratch folder, so a folder
    // made there by mistake would not be removed with the rest.
    EXPECT_FALSE(fs::exists("relative-folder-not-made")) << "a check makes nothing";
}
