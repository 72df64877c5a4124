#include "host/module/shared_block_view.h"

#include <cstring>

namespace host {

SharedBlockView::~SharedBlockView()
{
    if (view_ != nullptr) {
        unmapSharedBlock(view_, size_);
    }
    if (handle_ != nullptr) {
        closeSharedBlock(handle_);
    }
}

bool SharedBlockView::open(const char* name, uint32_t size, std::string& error)
{
    if (view_ != nullptr) {
        return true;
    }
    if (handle_ == nullptr) {
        handle_ = createSharedBlock(name, size);
        if (handle_ == nullptr) {
            error = std::string("cannot create or open the shared block \"") + name + "\"";
            return false;
        }
    }
    view_ = mapSharedBlock(handle_, size);
    if (view_ == nullptr) {
        error = std::string("cannot map the shared block \"") + name + "\"";
        return false;
    }
    size_ = size;
    return true;
}

bool SharedBlockView::read(uint32_t offset, std::string& bytes, size_t count) const
{
    if (view_ == nullptr || offset > size_ || count > size_ - offset) {
        return false;
    }
    bytes.assign(static_cast<const char*>(view_) + offset, count);
    return true;
}

bool SharedBlockView::write(uint32_t offset, const std::string& bytes)
{
    if (view_ == nullptr || offset > size_ || bytes.size() > size_ - offset) {
        return false;
    }
    std::memcpy(static_cast<char*>(view_) + offset, bytes.data(), bytes.size());
    return true;
}

}  // namespace host
