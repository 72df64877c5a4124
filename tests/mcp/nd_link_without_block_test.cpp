// The panel when the block cannot be had or is not as it made it: every
// control still works without one, an empty block a dead creator left, the
// owner-only block install makes, a longer block another program holds, and
// kill letting it go.
#include "nd_link_fixture.h"

#include <iostream>

#include <sys/stat.h>

namespace {

using namespace mcp_test;

struct NoBlockCase {
    const char* name;
    mode_t mode;
    off_t size;
    bool otherOwner;  // the object belongs to another user
};

// The native platform refuses an object that others could read or write, or
// that another user owns, and one too short for the block that another
// program holds: the panel then has no mapping, or a mapping but no view.
const NoBlockCase kNoBlock[] = {
    // clang-format off
    // name                      mode  size  other owner
    {"object open to others",    0644, 60,   false},
    {"object too short to map",  0600, 10,   false},
    {"object of another user",   0600, 60,   true},
    // clang-format on
};

constexpr uid_t kAnotherUser = 65534;

TEST_F(McpNdLink, WithoutABlockEveryControlStillWorksAndNothingIsWritten)
{
    for (const NoBlockCase& row : kNoBlock) {
        SCOPED_TRACE(row.name);
        removeBlock();
        int object = shm_open(blockObjectName().c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(object, 0);
        ASSERT_EQ(fchmod(object, row.mode), 0);
        ASSERT_EQ(ftruncate(object, row.size), 0);
        if (row.otherOwner && fchown(object, kAnotherUser, kAnotherUser) != 0) {
            close(object);
            std::cout << "[  SKIPPED ] " << row.name << ": only root can give it away\n";
            continue;
        }
        ASSERT_TRUE(holdAsBlockUser(object));
        size_t mapped = static_cast<size_t>(row.size);
        void* bytes = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_SHARED, object, 0);
        ASSERT_NE(bytes, MAP_FAILED);
        std::memset(bytes, 0x5A, static_cast<size_t>(row.size));
        const std::string untouched(static_cast<size_t>(row.size), '\x5A');

        int descriptors = openDescriptors();
        ASSERT_TRUE(gauge.load(freshModuleCopy(ZELTRA_MCP_MODULE))) << gauge.error();
        install();
        EXPECT_EQ(shownAfterUpdates(), (Shown{0, {kDark, kLit, kLit, kLit, kLit}, 5}));
        click(AreaMapModeMap);
        click(AreaWxr);
        click(AreaRangeIncrease);
        EXPECT_EQ(shownAfterUpdates(), (Shown{1, {kLit, kLit, kLit, kLit, kLit}, 6}));
        EXPECT_EQ(std::string(static_cast<char*>(bytes), static_cast<size_t>(row.size)), untouched);
        kill();
        EXPECT_EQ(openDescriptors(), descriptors) << "kill releases what install took";

        munmap(bytes, mapped);
        close(object);
    }
}

// A creator that died between making the object and sizing it leaves it
// empty; the next install sizes it and links, rather than never linking again.
TEST_F(McpNdLink, AnEmptyBlockLeftByACreatorThatDiedIsSizedAndLinked)
{
    int object = shm_open(blockObjectName().c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(object, 0);
    close(object);
    install();
    OtherSide display;
    ASSERT_TRUE(display.open());
    EXPECT_EQ(display.field(FieldRange), tenBytes("Range=320"));
}

// The block is this user's alone: no other local account can read the
// settings or write the panel's fields.
TEST_F(McpNdLink, TheBlockInstallCreatesIsReadableAndWritableByItsOwnerAlone)
{
    install();
    int object = shm_open(blockObjectName().c_str(), O_RDONLY, 0);
    ASSERT_GE(object, 0);
    struct stat status;
    ASSERT_EQ(fstat(object, &status), 0);
    close(object);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(status.st_uid, geteuid());
    EXPECT_EQ(status.st_size, kNdLinkBlockSize);
}

// Another program may hold a longer object under the name: the panel links to
// its first 60 bytes and writes only its three fields.
TEST_F(McpNdLink, ALongerBlockHeldByAnotherProgramLinksAndOnlyTheFieldsAreWritten)
{
    constexpr size_t kLonger = 4096;
    int object = shm_open(blockObjectName().c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(object, 0);
    ASSERT_EQ(ftruncate(object, kLonger), 0);
    ASSERT_TRUE(holdAsBlockUser(object));
    auto* bytes =
        static_cast<char*>(mmap(nullptr, kLonger, PROT_READ | PROT_WRITE, MAP_SHARED, object, 0));
    ASSERT_NE(bytes, MAP_FAILED);
    std::memset(bytes, 0x5A, kLonger);

    install();
    click(AreaRangeIncrease);
    std::string expected(kLonger, '\x5A');
    expected.replace(FieldMapMode, kNdLinkFieldLength, tenBytes("MapMode=0"));
    expected.replace(FieldItems, kNdLinkFieldLength, tenBytes("Item=0x1E"));
    expected.replace(FieldRange, kNdLinkFieldLength, tenBytes("Range=640"));
    EXPECT_EQ(std::string(bytes, kLonger), expected);

    std::memcpy(bytes + FieldRange, tenBytes("Range=080").data(), kNdLinkFieldLength);
    EXPECT_EQ(shownAfterUpdates().range, 3u);
    munmap(bytes, kLonger);
    close(object);
}

TEST_F(McpNdLink, KillReleasesTheBlockAndASecondInstallDoesNotLeakTheFirst)
{
    int descriptors = openDescriptors();
    install();
    EXPECT_EQ(openDescriptors(), descriptors + 1);
    install();
    EXPECT_EQ(openDescriptors(), descriptors + 1);
    kill();
    EXPECT_EQ(openDescriptors(), descriptors);
}

}  // namespace
