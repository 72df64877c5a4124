// The named block of the WebAssembly build, where the host and the gauges it
// loaded share one memory: built natively here on its own (no other body of
// the block beside it), and held to the lifetime a Windows mapping has.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSize = 60;

TEST(MemoryBlock, UsersOfOneNameShareItsBytesUntilTheLastLetsGo)
{
    SharedBlockHandle first = createSharedBlock("NDPassData", kSize);
    SharedBlockHandle second = createSharedBlock("NDPassData", kSize);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    auto* written = static_cast<char*>(mapSharedBlock(first, kSize));
    auto* read = static_cast<char*>(mapSharedBlock(second, kSize));
    ASSERT_NE(written, nullptr);
    ASSERT_NE(read, nullptr);
    std::memcpy(written + 30, "Range=640", 10);
    EXPECT_STREQ(read + 30, "Range=640");

    // Another name is another block.
    SharedBlockHandle other = createSharedBlock("Elsewhere", kSize);
    auto* apart = static_cast<char*>(mapSharedBlock(other, kSize));
    ASSERT_NE(apart, nullptr);
    EXPECT_EQ(apart[30], '\0');
    unmapSharedBlock(apart, kSize);
    closeSharedBlock(other);

    // A view holds the block past its handle, as a mapping's view does.
    unmapSharedBlock(written, kSize);
    closeSharedBlock(first);
    closeSharedBlock(second);
    SharedBlockHandle again = createSharedBlock("NDPassData", kSize);
    auto* still = static_cast<char*>(mapSharedBlock(again, kSize));
    EXPECT_STREQ(still + 30, "Range=640");
    unmapSharedBlock(still, kSize);
    unmapSharedBlock(read, kSize);
    closeSharedBlock(again);

    // Gone with its last user: the next session starts from zeros.
    SharedBlockHandle fresh = createSharedBlock("NDPassData", kSize);
    auto* zeros = static_cast<char*>(mapSharedBlock(fresh, kSize));
    ASSERT_NE(zeros, nullptr);
    EXPECT_EQ(std::string(zeros, kSize), std::string(kSize, '\0'));
    unmapSharedBlock(zeros, kSize);
    closeSharedBlock(fresh);
}

TEST(MemoryBlock, RefusesWhatCouldReachPastABlock)
{
    struct Case {
        const char* what;
        std::string name;
        uint32_t size;
    };
    const Case cases[] = {
        {"no bytes", "Empty", 0},
        {"larger than any block", "Huge", 1u << 20},
        {"a name longer than any kept", std::string(200, 'N'), kSize},
    };
    for (const Case& refused : cases) {
        EXPECT_EQ(createSharedBlock(refused.name.c_str(), refused.size), nullptr) << refused.what;
    }
    // A view larger than the block its first user made.
    SharedBlockHandle small = createSharedBlock("Small", 10);
    ASSERT_NE(small, nullptr);
    SharedBlockHandle asked = createSharedBlock("Small", kSize);
    EXPECT_EQ(mapSharedBlock(asked, kSize), nullptr);
    closeSharedBlock(asked);
    closeSharedBlock(small);
}

TEST(MemoryBlock, ANameFindsRoomAgainOnceOneIsFreed)
{
    std::vector<SharedBlockHandle> held;
    for (int n = 0;; ++n) {
        SharedBlockHandle block = createSharedBlock(("Block" + std::to_string(n)).c_str(), kSize);
        if (block == nullptr) {
            break;
        }
        held.push_back(block);
        ASSERT_LT(n, 1000) << "no end to the blocks";
    }
    ASSERT_FALSE(held.empty());
    closeSharedBlock(held.back());
    held.pop_back();
    SharedBlockHandle room = createSharedBlock("Another", kSize);
    EXPECT_NE(room, nullptr);
    closeSharedBlock(room);
    for (SharedBlockHandle block : held) {
        closeSharedBlock(block);
    }
}

}  // namespace
