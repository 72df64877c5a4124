/*
 * Walks the bytes of a PE file from its first header to its section table, then down the resource
 * tree, and copies out each numbered bitmap. The order is fixed: readHeaders fills sections_,
 * locate needs those sections to turn image addresses into file offsets, and only then is
 * resources_ set, which readDirectory and readBitmap index. Offsets inside the tree count from the
 * start of resources_, but the address in a data entry is an image address and goes back through
 * locate. The first failure ends the walk with its message in the caller's error string, and the
 * caller's map is replaced only after a complete read.
 */
#include "host/render/module_bitmaps.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint64_t kNewHeaderPointer = 0x3C;
constexpr uint64_t kCoffFileHeaderSize = 20;
constexpr uint64_t kSectionHeaderSize = 40;
constexpr uint16_t kOptionalHeader32 = 0x10B;
constexpr uint16_t kOptionalHeader64 = 0x20B;
constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr uint16_t kMaxSections = 96;  // the format's own limit
constexpr uint32_t kBitmapType = 2;
// The top bit is used in both words of a directory entry. In the first it marks a name instead of
// a number; in the second it marks the offset of a further directory instead of a data entry, and
// has to be masked off before the offset is used.
constexpr uint32_t kNamedOrSubdirectory = 0x80000000;
constexpr size_t kMaxBitmaps = 4096;
constexpr uint64_t kMaxBitmapBytes = uint64_t{256} << 20;

struct Section {
    uint32_t virtualAddress;
    uint32_t rawSize;
    uint32_t rawOffset;
    // Eight bytes from the file and one for a terminator: a name that fills all eight has none of
    // its own, and strcmp and the error message both need it.
    char name[9];
};

std::string hex(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

class ModuleReader {
public:
    ModuleReader(Bytes file, std::string& error) : file_(file), error_(error) {}

    bool read(std::map<int32_t, std::vector<uint8_t>>& bitmaps);

private:
    // Returns false so that a caller can record the message and leave in one statement.
    bool fail(const std::string& message)
    {
        error_ = message;
        return false;
    }
    bool readHeaders(uint32_t& resourceAddress);
    // The file offset of an address in the loaded image, and how many of the
    // section's bytes in the file follow it.
    bool locate(uint64_t address, uint64_t& offset, uint64_t& available) const;
    bool readDirectory(uint64_t offset, std::vector<std::pair<uint32_t, uint32_t>>& entries);
    bool readBitmap(uint32_t id, uint32_t languagesOffset,
                    std::map<int32_t, std::vector<uint8_t>>& bitmaps);

    Bytes file_;
    std::string& error_;
    std::vector<Section> sections_;
    Bytes resources_;  // the resource section from its directory root on
    // Both totals run over the whole walk, not over one directory, so repeated entries add up.
    uint64_t bitmapBytes_ = 0;
    size_t bitmapsSeen_ = 0;
};

bool ModuleReader::readHeaders(uint32_t& resourceAddress)
{
    uint32_t peOffset;
    // The length test comes first, so a file shorter than two bytes is refused before its bytes
    // are indexed.
    if (!holds(file_, 0, 2) || file_[0] != 'M' || file_[1] != 'Z' ||
        !readU32(file_, kNewHeaderPointer, peOffset)) {
        return fail("not a Windows module (no MZ header)");
    }
    // Widened to 64 bits before the addition, so an offset near 0xFFFFFFFF cannot wrap round to
    // the start of the file.
    uint64_t fileHeader = uint64_t{peOffset} + 4;
    if (!holds(file_, peOffset, 4) || std::memcmp(file_.data() + peOffset, "PE\0\0", 4) != 0) {
        return fail("not a Windows module (no PE header at " + hex(peOffset) + ")");
    }
    uint16_t sectionCount;
    uint16_t optionalSize;
    uint16_t magic;
    if (!readU16(file_, fileHeader + 2, sectionCount) ||
        !readU16(file_, fileHeader + 16, optionalSize) ||
        !readU16(file_, fileHeader + kCoffFileHeaderSize, magic)) {
        return fail("PE header cut short");
    }
    if (magic != kOptionalHeader32 && magic != kOptionalHeader64) {
        return fail("unknown PE optional header " + hex(magic));
    }
    if (sectionCount > kMaxSections) {
        return fail(std::to_string(sectionCount) + " sections in the PE header");
    }
    // The data directories follow the fixed part of the optional header,
    // which is 16 bytes longer in the 64-bit form.
    uint64_t optional = fileHeader + kCoffFileHeaderSize;
    uint64_t countField = magic == kOptionalHeader32 ? 92 : 108;
    uint64_t directories = countField + 4;
    uint32_t directoryCount;
    resourceAddress = 0;
    if (!holds(file_, optional, optionalSize) ||
        !readU32(file_, optional + countField, directoryCount)) {
        return fail("PE optional header cut short");
    }
    // In the 32-bit form the directories start at 92 + 4 = 96, so the resource entry is at 96 + 8
    // * 2 = 112; in the 64-bit form it is at 112 + 16 = 128. It is read only if the header counts
    // at least three directories and its stated size covers the entry; otherwise the address stays
    // 0.
    uint64_t resourceEntry = directories + 8 * uint64_t{kResourceDirectoryIndex};
    if (directoryCount > kResourceDirectoryIndex && resourceEntry + 8 <= optionalSize) {
        readU32(file_, optional + resourceEntry, resourceAddress);
    }

    // The section table begins where the stated size of the optional header ends, not after a
    // fixed length.
    uint64_t table = optional + optionalSize;
    // Checks the table as a whole, which is why the reads in the loop below can ignore their
    // results.
    if (!holds(file_, table, kSectionHeaderSize * sectionCount)) {
        return fail("PE section table cut short");
    }
    for (uint16_t i = 0; i < sectionCount; ++i) {
        uint64_t header = table + kSectionHeaderSize * i;
        Section section{};
        std::memcpy(section.name, file_.data() + header, 8);
        readU32(file_, header + 12, section.virtualAddress);
        readU32(file_, header + 16, section.rawSize);
        readU32(file_, header + 20, section.rawOffset);
        // Once a section is stored, its full raw range is known to lie in the file. The offsets
        // that locate derives from it rest on this.
        if (!holds(file_, section.rawOffset, section.rawSize)) {
            return fail(std::string("PE section ") + section.name +
                        " reaches past the end of the file");
        }
        sections_.push_back(section);
    }
    // A module whose header leaves the resource entry empty may still hold
    // its resources in the section that carries their conventional name.
    if (resourceAddress == 0) {
        for (const Section& section : sections_) {
            if (std::strcmp(section.name, ".rsrc") == 0) {
                resourceAddress = section.virtualAddress;
            }
        }
    }
    return true;
}

bool ModuleReader::locate(uint64_t address, uint64_t& offset, uint64_t& available) const
{
    // The first section that holds the address wins. For a section at 0x3000 with 0x800 raw bytes
    // at file offset 0x1200, address 0x3010 gives offset 0x1210 and 0x7F0 bytes available.
    // Comparing the difference, not the sum of address and size, avoids a wrap in 32 bits. An
    // address beyond the raw bytes is not found, as the file holds nothing for it.
    for (const Section& section : sections_) {
        if (address >= section.virtualAddress &&
            address - section.virtualAddress < section.rawSize) {
            uint64_t into = address - section.virtualAddress;
            offset = section.rawOffset + into;
            available = section.rawSize - into;
            return true;
        }
    }
    return false;
}

// A directory: 16 bytes whose last two words count its named and its
// numbered entries, then the entries, 8 bytes each (name or id, offset).
bool ModuleReader::readDirectory(uint64_t offset,
                                 std::vector<std::pair<uint32_t, uint32_t>>& entries)
{
    uint16_t named;
    uint16_t numbered;
    if (!readU16(resources_, offset + 12, named) || !readU16(resources_, offset + 14, numbered)) {
        return fail("resource directory at " + hex(offset) + " outside the resource section");
    }
    // Two 16-bit counts add up to at most 131070, so the byte size computed from them cannot
    // overflow.
    uint64_t count = uint64_t{named} + numbered;
    if (!holds(resources_, offset + 16, 8 * count)) {
        return fail("resource directory at " + hex(offset) + " runs past the resource section");
    }
    entries.clear();
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t nameOrId = 0;
        uint32_t target = 0;
        readU32(resources_, offset + 16 + 8 * i, nameOrId);
        readU32(resources_, offset + 20 + 8 * i, target);
        entries.emplace_back(nameOrId, target);
    }
    return true;
}

// Expects an id with its top bit clear, which read sees to. It follows one id through its language
// directory to the data entry, then copies the data out of the file.
bool ModuleReader::readBitmap(uint32_t id, uint32_t languagesOffset,
                              std::map<int32_t, std::vector<uint8_t>>& bitmaps)
{
    std::string which = "bitmap " + hex(id);
    if ((languagesOffset & kNamedOrSubdirectory) == 0) {
        return fail(which + ": resource entry without its language directory");
    }
    std::vector<std::pair<uint32_t, uint32_t>> languages;
    if (!readDirectory(languagesOffset & ~kNamedOrSubdirectory, languages)) {
        return false;
    }
    if (languages.empty()) {
        return fail(which + ": no language entry");
    }
    uint32_t dataEntry = languages.front().second;
    uint32_t dataAddress;
    uint32_t dataSize;
    // The language level must end in a data entry, so a set top bit is an error here, the reverse
    // of the test on languagesOffset. The entry's first two words are the address and size of the
    // data.
    if ((dataEntry & kNamedOrSubdirectory) != 0 || !readU32(resources_, dataEntry, dataAddress) ||
        !readU32(resources_, uint64_t{dataEntry} + 4, dataSize)) {
        return fail(which + ": bad resource data entry at " + hex(dataEntry));
    }
    uint64_t offset;
    uint64_t available;
    // The data has to fit in the rest of the one section that holds its start; it may not run on
    // into the next.
    if (!locate(dataAddress, offset, available) || dataSize > available) {
        return fail(which + ": data at " + hex(dataAddress) + " (" + std::to_string(dataSize) +
                    " bytes) is not in the file");
    }
    // Entries may repeat or share data: the work a file can ask for is bounded.
    bitmapBytes_ += dataSize;
    if (++bitmapsSeen_ > kMaxBitmaps || bitmapBytes_ > kMaxBitmapBytes) {
        return fail("more bitmap resources than a gauge could use");
    }
    // An id met a second time replaces the bytes stored for the first.
    bitmaps[static_cast<int32_t>(id)].assign(
        file_.begin() + static_cast<ptrdiff_t>(offset),
        file_.begin() + static_cast<ptrdiff_t>(offset + dataSize));
    return true;
}

bool ModuleReader::read(std::map<int32_t, std::vector<uint8_t>>& bitmaps)
{
    uint32_t resourceAddress;
    if (!readHeaders(resourceAddress)) {
        return false;
    }
    // No resource address is a success with nothing found, not an error.
    if (resourceAddress == 0) {
        return true;
    }
    uint64_t offset;
    uint64_t available;
    if (!locate(resourceAddress, offset, available)) {
        return fail("resource directory at " + hex(resourceAddress) + " is in no section");
    }
    // Runs from the directory root to the end of the section's bytes in the file. The tree's own
    // offsets count from that root, so they can index this view directly.
    resources_ = file_.subspan(static_cast<size_t>(offset), static_cast<size_t>(available));

    // Three levels: type, id, language. Named entries (types or bitmaps known
    // by a string) are not what the host looks up, so they are passed over.
    std::vector<std::pair<uint32_t, uint32_t>> types;
    if (!readDirectory(0, types)) {
        return false;
    }
    for (auto [type, idsOffset] : types) {
        if (type != kBitmapType) {
            continue;
        }
        if ((idsOffset & kNamedOrSubdirectory) == 0) {
            return fail("bitmap resource type without its directory");
        }
        std::vector<std::pair<uint32_t, uint32_t>> ids;
        if (!readDirectory(idsOffset & ~kNamedOrSubdirectory, ids)) {
            return false;
        }
        for (auto [id, languagesOffset] : ids) {
            // The name test comes first, so readBitmap is not called for a named bitmap and
            // whatever it points at cannot fail the read.
            if ((id & kNamedOrSubdirectory) == 0 && !readBitmap(id, languagesOffset, bitmaps)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool readModuleBitmaps(Bytes file, std::map<int32_t, std::vector<uint8_t>>& bitmaps,
                       std::string& error)
{
    // Filled apart from the caller's map, so a failure halfway leaves that map as it was.
    std::map<int32_t, std::vector<uint8_t>> found;
    ModuleReader reader(file, error);
    if (!reader.read(found)) {
        return false;
    }
    bitmaps = std::move(found);
    return true;
}
