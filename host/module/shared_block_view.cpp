/*
 * Maps a named shared block into the process and copies bytes in and out of it, each copy checked
 * against the mapped size. Both read and write fail until open has mapped a view, and the
 * destructor gives back whatever open obtained. blockWriteFault stands apart: it judges offset and
 * size against the layout alone, and write does not call it, so a caller that wants the layout
 * kept asks it first.
 */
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
    // A handle left by a call whose mapping failed is used again, so a retry only has to map.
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

std::string blockWriteFault(uint32_t offset, size_t size)
{
    // Both ends are included, so a length of 8 from 0 reads "(0 to 7)".
    auto extent = [](uint32_t first, uint32_t length) {
        return "(" + std::to_string(first) + " to " + std::to_string(first + length - 1) + ")";
    };
    auto room = [&](uint32_t first, uint32_t length) {
        uint32_t end = first + length;
        uint32_t most = offset < end ? end - offset : 0;
        return " takes at most " + std::to_string(most) + (most == 1 ? " byte" : " bytes") +
               " at offset " + std::to_string(offset) + ", not " + std::to_string(size);
    };
    // The offset is tested first, so the subtraction cannot wrap below zero.
    if (offset > kNdLinkBlockSize || size > kNdLinkBlockSize - offset) {
        return "the block " + extent(0, kNdLinkBlockSize) + room(0, kNdLinkBlockSize);
    }
    uint64_t end = uint64_t{offset} + size;
    for (const NdLinkFieldForm& field : kNdLinkFieldForms) {
        uint32_t first = field.offset;
        // A plain overlap test on half-open ranges; an empty write touches no field.
        bool touches = size > 0 && offset < first + kNdLinkFieldLength && end > first;
        if (!touches || (offset >= first && end <= first + kNdLinkFieldLength)) {
            continue;
        }
        std::string place =
            std::string("the ") + field.name + " field " + extent(first, kNdLinkFieldLength);
        // A write that starts inside the field can be told how many bytes still fit; one that
        // starts before it has no such count and gets the message below.
        if (offset >= first) {
            return place + room(first, kNdLinkFieldLength);
        }
        return place + " is written alone, within its " + std::to_string(kNdLinkFieldLength) +
               " bytes, not by " + std::to_string(size) + " bytes from offset " +
               std::to_string(offset);
    }
    return "";
}

bool SharedBlockView::read(uint32_t offset, std::string& bytes, size_t count) const
{
    // Compares count with what is left after offset, since offset + count could wrap. On false the
    // caller's string is unchanged.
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
