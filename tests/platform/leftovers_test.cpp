// What an owner killed before it could clean up leaves is removed by the next
// start, and nothing an owner still holds: the private folders under the
// temporary folder, and the named block's objects in their namespaces.
#include "host/system/private_folder.h"
#include "platform/platform.h"
#include "testing/block_object.h"
#include "tests/platform/holding_child.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;

struct OwnerRow {
    const char* name;
    bool killed;
};
constexpr OwnerRow kOwners[] = {{"its owner killed", true}, {"its owner alive", false}};

// Each test has a temporary folder of its own: the removal meets only the
// folders the test made.
class LeftoverFolders : public testing::Test {
protected:
    static constexpr char kPrefix[] = "zeltra-test-folder-";

    void SetUp() override
    {
        std::string error;
        temporary_ = makePrivateFolder("zeltra-leftovers-test-", error);
        ASSERT_FALSE(temporary_.empty()) << error;
        if (const char* before = getenv("TMPDIR")) {
            before_ = before;
        }
        setenv("TMPDIR", temporary_.c_str(), 1);
    }
    void TearDown() override
    {
        if (before_) {
            setenv("TMPDIR", before_->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
        removeFolder(temporary_);
    }

    // A private folder, with files and a folder in it, made by a child that
    // then waits; its path is what the child tells.
    static std::string madeByChild(const char* prefix)
    {
        std::string error;
        std::string folder = makePrivateFolder(prefix, error);
        std::ofstream(folder + "/picture.png") << "drawn";
        fs::create_directories(folder + "/player/1");
        return folder;
    }

    std::string temporary_;
    std::optional<std::string> before_;
};

TEST_F(LeftoverFolders, AFolderGoesOnceItsOwnerIsKilledAndStaysWhileItLives)
{
    for (const OwnerRow& row : kOwners) {
        SCOPED_TRACE(row.name);
        HoldingChild owner([] { return madeByChild(kPrefix); });
        ASSERT_FALSE(owner.told().empty());
        if (row.killed) {
            owner.kill();
        }
        EXPECT_EQ(removeLeftoverPrivateFolders(kPrefix), row.killed ? 1 : 0);
        EXPECT_EQ(fs::exists(owner.told()), !row.killed);
        owner.kill();
        EXPECT_EQ(removeLeftoverPrivateFolders(kPrefix), row.killed ? 0 : 1);
        EXPECT_FALSE(fs::exists(owner.told()));
    }
}

TEST_F(LeftoverFolders, NoLinkIsFollowedAndAFolderWithoutItsLockYetStays)
{
    auto leftOver = [](const char* prefix) {
        HoldingChild owner([prefix] { return madeByChild(prefix); });
        owner.kill();
        return owner.told();
    };
    // A left-over folder of another prefix behind a link named like one of
    // ours, and a link out of one of ours to a folder of files.
    std::string elsewhere = leftOver("zeltra-elsewhere-");
    fs::create_directory_symlink(elsewhere, temporary_ + "/" + kPrefix + "link");
    fs::create_directories(temporary_ + "/kept");
    std::ofstream(temporary_ + "/kept/file") << "kept";
    std::string ours = leftOver(kPrefix);
    fs::create_directory_symlink(temporary_ + "/kept", ours + "/out");
    // Being made, or made before folders had locks.
    fs::create_directories(temporary_ + "/" + kPrefix + "being-made");

    EXPECT_EQ(removeLeftoverPrivateFolders(kPrefix), 1);
    EXPECT_FALSE(fs::exists(ours));
    EXPECT_TRUE(fs::is_symlink(temporary_ + "/" + kPrefix + "link"));
    EXPECT_TRUE(fs::exists(elsewhere + "/picture.png"));
    EXPECT_TRUE(fs::exists(temporary_ + "/kept/file"));
    EXPECT_TRUE(fs::exists(temporary_ + "/" + kPrefix + "being-made"));
}

TEST_F(LeftoverFolders, FoldersBeingMadeWhileLeftOversAreRemovedStay)
{
    constexpr int kMakers = 3;
    constexpr int kRounds = 1000;
    // What the processes share, in memory of their own: whether the makers
    // are done, and the folders they lost before they removed them.
    struct Shared {
        std::atomic<bool> made;
        std::atomic<int> lost;
    };
    void* memory =
        mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    auto* shared = new (memory) Shared{{false}, {0}};
    pid_t remover = fork();
    if (remover == 0) {
        while (!shared->made.load()) {
            removeLeftoverPrivateFolders(kPrefix);
        }
        _exit(0);
    }
    for (int n = 0; n < kMakers; ++n) {
        if (fork() != 0) {
            continue;
        }
        for (int round = 0; round < kRounds; ++round) {
            std::string error;
            std::string folder = makePrivateFolder(kPrefix, error);
            bool kept = !folder.empty() &&
                        static_cast<bool>(std::ofstream(folder + "/picture.png") << "drawn") &&
                        fs::exists(folder + "/picture.png");
            shared->lost += kept ? 0 : 1;
            removeFolder(folder);
        }
        _exit(0);
    }
    for (int n = 0; n < kMakers; ++n) {
        wait(nullptr);
    }
    shared->made = true;
    waitpid(remover, nullptr, 0);
    EXPECT_EQ(shared->lost.load(), 0);
    munmap(memory, sizeof(Shared));
}

class LeftoverBlocks : public testing::Test {
protected:
    static constexpr uint32_t kSize = 60;

    void SetUp() override
    {
        ASSERT_TRUE(useOwnBlockNamespace("platform_tests"));
        // A name of this process's alone: the removal meets no other run's.
        name_ = "LeftoverBlockTest" + std::to_string(getpid());
    }

    std::string name_;
};

TEST_F(LeftoverBlocks, ABlockGoesOnceItsHolderIsKilledAndStaysWhileItIsHeld)
{
    for (const OwnerRow& row : kOwners) {
        SCOPED_TRACE(row.name);
        const char* name = name_.c_str();
        HoldingChild holder([name] {
            SharedBlockHandle block = createSharedBlock(name, kSize);
            void* view = block != nullptr ? mapSharedBlock(block, kSize) : nullptr;
            if (view != nullptr) {
                std::memcpy(view, "held", 4);
            }
            return std::string(view != nullptr ? "held" : "none");
        });
        ASSERT_EQ(holder.told(), "held");
        if (row.killed) {
            holder.kill();
        }
        EXPECT_EQ(removeLeftoverSharedBlocks(name), row.killed ? 1 : 0);
        EXPECT_EQ(blockExists(name), !row.killed);
        holder.kill();
        EXPECT_EQ(removeLeftoverSharedBlocks(name), row.killed ? 0 : 1);
        EXPECT_FALSE(blockExists(name));
    }
}

}  // namespace
