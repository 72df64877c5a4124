// The named shared block in WebAssembly, where every module of a session
// shares the one linear memory of its instance: a block is memory of the
// host's, found by its name and counted by its opens, zero-filled when its
// first user opens it and gone with its last, as a Windows mapping lives with
// its handles. The gauges carry no body of their own here: their calls reach
// this one when the host loads them, so that the host and every gauge it
// loaded meet in one block of a name.
#include "platform/platform.h"

#include <stdint.h>
#include <string.h>

namespace {

constexpr size_t kNameRoom = 64;
constexpr uint32_t kLargestBlock = 4096;
constexpr size_t kBlocks = 4;

struct NamedBlock {
    char name[kNameRoom];
    uint32_t size;
    uint32_t users;  // opens not yet closed
    uint32_t views;  // maps not yet unmapped
    alignas(8) uint8_t bytes[kLargestBlock];
    // As a mapping stays while a handle or a view of it does.
    bool alive() const { return users != 0 || views != 0; }
};

constinit NamedBlock blocks[kBlocks] = {};

NamedBlock* findBlock(const char* name)
{
    for (NamedBlock& block : blocks) {
        if (block.alive() && strcmp(block.name, name) == 0) {
            return &block;
        }
    }
    return nullptr;
}

NamedBlock* freeSlot()
{
    for (NamedBlock& block : blocks) {
        if (!block.alive()) {
            return &block;
        }
    }
    return nullptr;
}

NamedBlock* blockOfView(void* view)
{
    for (NamedBlock& block : blocks) {
        if (block.alive() && view == block.bytes) {
            return &block;
        }
    }
    return nullptr;
}

}  // namespace

SharedBlockHandle createSharedBlock(const char* name, uint32_t size)
{
    if (name == nullptr || strlen(name) >= kNameRoom || size == 0 || size > kLargestBlock) {
        return nullptr;
    }
    NamedBlock* block = findBlock(name);
    if (block != nullptr) {
        ++block->users;
        return block;
    }
    block = freeSlot();
    if (block == nullptr) {
        return nullptr;
    }
    memcpy(block->name, name, strlen(name) + 1);
    memset(block->bytes, 0, sizeof block->bytes);
    block->size = size;
    block->users = 1;
    block->views = 0;
    return block;
}

void* mapSharedBlock(SharedBlockHandle handle, uint32_t size)
{
    auto* block = static_cast<NamedBlock*>(handle);
    // A block shorter than the view asked for would let a user write past it.
    if (block == nullptr || block->users == 0 || size > block->size) {
        return nullptr;
    }
    ++block->views;
    return block->bytes;
}

void unmapSharedBlock(void* view, uint32_t)
{
    NamedBlock* block = blockOfView(view);
    if (block != nullptr && block->views != 0) {
        --block->views;
    }
}

void closeSharedBlock(SharedBlockHandle handle)
{
    auto* block = static_cast<NamedBlock*>(handle);
    if (block != nullptr && block->users != 0) {
        --block->users;
    }
}

// Nothing outlives the instance it lives in.
int removeLeftoverSharedBlocks(const char*)
{
    return 0;
}
