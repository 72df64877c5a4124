// The named block natively lives as a Windows mapping does: as long as its
// users. Many processes opening and closing it at once must always meet one
// block while any of them holds it, a new one zero-filled once none does, and
// leave nothing behind, also while another removes the blocks no one holds.
#include "platform/platform.h"
#include "testing/block_object.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

constexpr uint32_t kSize = 60;
constexpr const char* kName = "SharedBlockTest";
constexpr uint32_t kCounterAt = 40;

// The truth all the processes share, in memory of their own.
struct Truth {
    std::atomic_flag busy;
    uint32_t holders;
    uint32_t mismatches;
    uint32_t failedOpens;
};

class SharedBlock : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(useOwnBlockNamespace("platform_tests"));
        void* memory =
            mmap(nullptr, sizeof(Truth), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(memory, MAP_FAILED);
        truth_ = new (memory) Truth{};
    }
    void TearDown() override { munmap(truth_, sizeof(Truth)); }

    // Runs body in count child processes at once; true when all ended well.
    template <typename Body>
    bool inChildren(int count, Body body)
    {
        for (int n = 0; n < count; ++n) {
            if (fork() == 0) {
                body(n);
                _exit(0);
            }
        }
        bool allWell = true;
        for (int n = 0; n < count; ++n) {
            int status = -1;
            wait(&status);
            allWell = allWell && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        return allWell;
    }

    // Counts this holder in or out, in the truth and in the block at once:
    // every holder sharing one block, the two counts are always equal.
    void count(char* view, int step)
    {
        while (truth_->busy.test_and_set()) {
        }
        truth_->holders += static_cast<uint32_t>(step);
        uint32_t inBlock;
        std::memcpy(&inBlock, view + kCounterAt, sizeof inBlock);
        inBlock += static_cast<uint32_t>(step);
        std::memcpy(view + kCounterAt, &inBlock, sizeof inBlock);
        if (inBlock != truth_->holders) {
            ++truth_->mismatches;
        }
        truth_->busy.clear();
    }

    Truth* truth_ = nullptr;
};

TEST_F(SharedBlock, ProcessesOpeningAndClosingAtOnceAlwaysMeetOneBlockAndLeaveNone)
{
    constexpr int kProcesses = 4;
    constexpr int kRounds = 3000;
    struct Row {
        const char* name;
        bool leftoversRemoved;  // by one more process, at every round
    };
    const Row rows[] = {{"alone", false}, {"while left-over blocks are removed", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        new (truth_) Truth{};
        int processes = kProcesses + (row.leftoversRemoved ? 1 : 0);
        ASSERT_TRUE(inChildren(processes, [this](int n) {
            for (int round = 0; round < kRounds; ++round) {
                if (n == kProcesses) {
                    removeLeftoverSharedBlocks(kName);
                    continue;
                }
                SharedBlockHandle block = createSharedBlock(kName, kSize);
                char* view =
                    block != nullptr ? static_cast<char*>(mapSharedBlock(block, kSize)) : nullptr;
                if (view == nullptr) {
                    __atomic_add_fetch(&truth_->failedOpens, 1, __ATOMIC_SEQ_CST);
                    if (block != nullptr) {
                        closeSharedBlock(block);
                    }
                    continue;
                }
                count(view, +1);
                if (round % 3 == 0) {
                    usleep(10);  // hold it a while, for others to join and leave
                }
                count(view, -1);
                unmapSharedBlock(view, kSize);
                closeSharedBlock(block);
            }
        }));
        EXPECT_EQ(truth_->failedOpens, 0u);
        EXPECT_EQ(truth_->mismatches, 0u) << "two holders at once were on two blocks, or a new "
                                             "block did not start from zeros";
        EXPECT_FALSE(blockExists(kName)) << "the last close removes it";
    }
}

TEST_F(SharedBlock, WhileOneProcessHoldsItEveryOpenMeetsThatBlock)
{
    SharedBlockHandle block = createSharedBlock(kName, kSize);
    ASSERT_NE(block, nullptr);
    auto* view = static_cast<char*>(mapSharedBlock(block, kSize));
    ASSERT_NE(view, nullptr);
    std::memcpy(view, "held", 4);
    ASSERT_TRUE(inChildren(3, [this](int) {
        for (int round = 0; round < 500; ++round) {
            SharedBlockHandle mine = createSharedBlock(kName, kSize);
            auto* seen =
                mine != nullptr ? static_cast<char*>(mapSharedBlock(mine, kSize)) : nullptr;
            if (seen == nullptr || std::memcmp(seen, "held", 4) != 0) {
                __atomic_add_fetch(&truth_->mismatches, 1, __ATOMIC_SEQ_CST);
            }
            if (seen != nullptr) {
                unmapSharedBlock(seen, kSize);
            }
            if (mine != nullptr) {
                closeSharedBlock(mine);
            }
        }
    }));
    EXPECT_EQ(truth_->mismatches, 0u);
    EXPECT_TRUE(blockExists(kName));
    unmapSharedBlock(view, kSize);
    closeSharedBlock(block);
    EXPECT_FALSE(blockExists(kName));
}

}  // namespace
