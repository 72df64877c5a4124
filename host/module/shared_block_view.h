// The host's own view of a named shared block, the way the navigation display
// on the other side of "NDPassData" sees it: open it (creating it if no one
// has yet), read and write its bytes.
#pragma once

#include "mcp/nd_link_block.h"
#include "platform/platform.h"

#include <string>

namespace host {

// Why a write of size bytes at offset breaks the layout of "NDPassData", or
// "" when it keeps to it, saying how many bytes it takes there: a write that touches one of the
// three fields must lie inside it, its text and NUL within kNdLinkFieldLength bytes, since the
// panel reads no more of it; the bytes around the fields take any write that
// stays inside the block. The scenarios write the block through this, as the
// navigation display would.
std::string blockWriteFault(uint32_t offset, size_t size);

class SharedBlockView {
public:
    SharedBlockView() = default;
    ~SharedBlockView();
    SharedBlockView(const SharedBlockView&) = delete;
    SharedBlockView& operator=(const SharedBlockView&) = delete;

    // Opens the block once; later calls only report whether it is open.
    bool open(const char* name, uint32_t size, std::string& error);
    bool isOpen() const { return view_ != nullptr; }
    uint32_t size() const { return size_; }

    // The bytes at offset; false when they do not lie inside the block.
    bool read(uint32_t offset, std::string& bytes, size_t count) const;
    bool write(uint32_t offset, const std::string& bytes);

private:
    SharedBlockHandle handle_ = nullptr;
    void* view_ = nullptr;
    uint32_t size_ = 0;
};

}  // namespace host
