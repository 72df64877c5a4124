/*
 * Tells from the first bytes whether a file is WebAssembly, ELF or a Windows module, then follows
 * that format's headers and refuses the file when a table, segment or section lies outside it.
 * checkModuleFile reads the file into memory and hands the bytes to checkModuleBytes, which picks
 * one of three checkers. The order inside a checker matters: a header is proved present before its
 * fields are used, and a table before its entries are read. The first failure puts its message in
 * error and ends the check.
 */
#include "host/module/module_file_check.h"

#include "host/system/file_access.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace host {

namespace {

bool readU64(Bytes bytes, uint64_t offset, uint64_t& value)
{
    uint32_t low = 0;
    uint32_t high = 0;
    if (!readU32(bytes, offset, low) || !readU32(bytes, offset + 4, high)) {
        return false;
    }
    // The low word comes first in the file: words 1 and 2 make 0x200000001. When either read
    // fails, value stays as it was.
    value = static_cast<uint64_t>(high) << 32 | low;
    return true;
}

// Where the fields of an ELF file header and program header sit, by class.
struct ElfLayout {
    uint64_t headerSize;
    uint64_t programTable, sectionTable;  // offsets of e_phoff, e_shoff
    uint64_t programEntrySize, programCount, sectionEntrySize, sectionCount;
    uint64_t segmentOffset, segmentFileSize;
    bool wide;  // 64-bit offsets
};

// The numbers follow the order of ElfLayout's fields. The program table's offset, for example, is
// four bytes at 0x1C in the 32-bit class and eight bytes at 0x20 in the 64-bit class.
constexpr ElfLayout kElf32{52, 0x1C, 0x20, 0x2A, 0x2C, 0x2E, 0x30, 0x04, 0x10, false};
constexpr ElfLayout kElf64{64, 0x20, 0x28, 0x36, 0x38, 0x3A, 0x3C, 0x08, 0x20, true};

bool readOffset(Bytes bytes, uint64_t at, bool wide, uint64_t& value)
{
    uint32_t narrow = 0;
    if (wide) {
        return readU64(bytes, at, value);
    }
    bool ok = readU32(bytes, at, narrow);
    // Widened to 64 bits so that checkElf can do the same arithmetic for both classes.
    value = narrow;
    return ok;
}

bool checkElf(Bytes file, std::string& error)
{
    // Byte 4 is the class (1 for 32 bits, 2 for 64) and byte 5 the byte order (1 for
    // little-endian). A file too short to have them yields 0, which is refused like any other
    // unknown value.
    const uint8_t elfClass = file.size() > 4 ? file[4] : 0;
    const uint8_t elfData = file.size() > 5 ? file[5] : 0;
    if ((elfClass != 1 && elfClass != 2) || elfData != 1) {
        error = "an ELF file of a kind no gauge module is (not little-endian 32 or 64 bits)";
        return false;
    }
    const ElfLayout& layout = elfClass == 2 ? kElf64 : kElf32;
    uint64_t programTable = 0;
    uint64_t sectionTable = 0;
    uint16_t programEntrySize = 0;
    uint16_t programCount = 0;
    uint16_t sectionEntrySize = 0;
    uint16_t sectionCount = 0;
    if (!holds(file, 0, layout.headerSize) ||
        !readOffset(file, layout.programTable, layout.wide, programTable) ||
        !readOffset(file, layout.sectionTable, layout.wide, sectionTable) ||
        !readU16(file, layout.programEntrySize, programEntrySize) ||
        !readU16(file, layout.programCount, programCount) ||
        !readU16(file, layout.sectionEntrySize, sectionEntrySize) ||
        !readU16(file, layout.sectionCount, sectionCount)) {
        error = "cut short inside its ELF header";
        return false;
    }
    // An entry must reach at least to the end of its file size field: 0x10 + 4 = 20 bytes in the
    // 32-bit class, 0x20 + 8 = 40 in the 64-bit one. The product is taken in 64 bits, where two
    // 16-bit factors cannot overflow.
    if (programCount == 0 || programEntrySize < layout.segmentFileSize + (layout.wide ? 8 : 4) ||
        !holds(file, programTable, uint64_t{programCount} * programEntrySize)) {
        error = "damaged or cut short: its program headers are missing or reach past its end";
        return false;
    }
    // A library may come without section headers, so a count of 0 passes whatever the table's
    // offset says.
    if (sectionCount != 0 &&
        !holds(file, sectionTable, uint64_t{sectionCount} * sectionEntrySize)) {
        error = "damaged or cut short: its section headers reach past its end";
        return false;
    }
    for (uint16_t n = 0; n < programCount; ++n) {
        uint64_t entry = programTable + uint64_t{n} * programEntrySize;
        uint64_t offset = 0;
        uint64_t size = 0;
        // The results need no test: the table was found to lie inside the file, and each entry is
        // long enough for both fields.
        readOffset(file, entry + layout.segmentOffset, layout.wide, offset);
        readOffset(file, entry + layout.segmentFileSize, layout.wide, size);
        if (!holds(file, offset, size)) {
            error = "damaged or cut short: segment " + std::to_string(n) +
                    " reaches past the end of the file";
            return false;
        }
    }
    return true;
}

bool checkWindowsModule(Bytes file, std::string& error)
{
    uint32_t peHeader = 0;
    uint32_t signature = 0;
    uint16_t machine = 0;
    uint16_t sectionCount = 0;
    uint16_t optionalHeaderSize = 0;
    // The word at 0x3C gives the place of the PE header, and the signature is "PE" followed by two
    // zero bytes. The chain stops at the first failed read, so each offset is used only once it
    // has been read. The field offsets are added in 64 bits so that a huge peHeader cannot wrap
    // round.
    if (!readU32(file, 0x3C, peHeader) || !readU32(file, peHeader, signature) ||
        signature != 0x00004550 || !readU16(file, uint64_t{peHeader} + 4, machine) ||
        !readU16(file, uint64_t{peHeader} + 6, sectionCount) ||
        !readU16(file, uint64_t{peHeader} + 20, optionalHeaderSize)) {
        error = "a DOS program or a damaged Windows module: no whole PE header";
        return false;
    }
    constexpr uint16_t kMachineI386 = 0x14C;
    if (machine != kMachineI386) {
        error = "a Windows module for another processor, not a 32-bit Windows module";
        return false;
    }
    // The section table follows the 4-byte signature, the 20-byte file header and the optional
    // header. With peHeader at 128 and an optional header of 224 bytes it starts at 376; each
    // entry takes 40 bytes.
    uint64_t sections = uint64_t{peHeader} + 24 + optionalHeaderSize;
    if (!holds(file, sections, uint64_t{sectionCount} * 40)) {
        error = "damaged or cut short: its section table reaches past its end";
        return false;
    }
    for (uint16_t n = 0; n < sectionCount; ++n) {
        uint32_t rawSize = 0;
        uint32_t rawOffset = 0;
        // Unchecked for the same reason as in checkElf: the whole table was tested before the
        // loop. Section 2 has its raw size at sections + 96 and its raw offset at sections + 100.
        readU32(file, sections + n * 40ull + 16, rawSize);
        readU32(file, sections + n * 40ull + 20, rawOffset);
        if (!holds(file, rawOffset, rawSize)) {
            error = "damaged or cut short: section " + std::to_string(n) +
                    " reaches past the end of the file";
            return false;
        }
    }
    return true;
}

// An unsigned LEB128 number of at most 32 bits at offset, which moves past it.
bool readLeb32(Bytes file, uint64_t& offset, uint64_t& value)
{
    value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (offset >= file.size()) {
            return false;
        }
        uint8_t byte = file[static_cast<size_t>(offset++)];
        // Each byte adds seven bits, lowest first: E5 8E 26 gives 101 + (14 << 7) + (38 << 14) =
        // 624485.
        value |= uint64_t{byte & 0x7Fu} << shift;
        if ((byte & 0x80) == 0) {
            // A fifth byte can carry bits 28 to 34, so the sum may pass 32 bits and is then
            // refused. A fifth byte that announces a sixth ends the loop and fails too.
            return value <= UINT32_MAX;
        }
    }
    return false;
}

// A WebAssembly side module: the format's version 1, its first section the
// dynamic linker's own ("dylink.0"), and every section inside the file. The
// engine checks the code itself as it compiles it, and refuses what is
// wrong with an error rather than a crash.
bool checkWasm(Bytes file, std::string& error)
{
    constexpr uint8_t kVersion1[] = {1, 0, 0, 0};
    // The caller has matched the four magic bytes; holds() makes sure the four version bytes exist
    // before they are compared.
    if (!holds(file, 4, 4) ||
        !std::equal(std::begin(kVersion1), std::end(kVersion1), file.begin() + 4)) {
        error = "a WebAssembly module of a version no host here loads (not version 1)";
        return false;
    }
    uint64_t offset = 8;
    bool first = true;
    while (offset < file.size()) {
        uint8_t id = file[static_cast<size_t>(offset++)];
        uint64_t size = 0;
        // A section is an id byte, its size and then its contents. After readLeb32 offset stands
        // at the contents, which is where holds() must measure from.
        if (!readLeb32(file, offset, size) || !holds(file, offset, size)) {
            error = "damaged or cut short: a section reaches past the end of the file";
            return false;
        }
        if (first) {
            constexpr char kDylink[] = "dylink.0";
            // The name is read through a copy of the position, so that offset stays at the start
            // of the contents and adding size below lands on the next section.
            uint64_t at = offset;
            uint64_t nameSize = 0;
            bool named = id == 0 && readLeb32(file, at, nameSize) &&
                         nameSize == sizeof kDylink - 1 && holds(file, at, nameSize) &&
                         std::equal(kDylink, kDylink + nameSize, file.begin() + at);
            if (!named) {
                error = "a WebAssembly program, not a side module a host can load";
                return false;
            }
            first = false;
        }
        offset += size;
    }
    // A file that ends after its 8-byte header never enters the loop.
    if (first) {
        error = "a WebAssembly module with nothing in it, not a gauge module";
        return false;
    }
    return true;
}

}  // namespace

bool checkModuleBytes(Bytes file, std::string& error)
{
    constexpr uint8_t kWasmMagic[] = {0, 'a', 's', 'm'};
    if (file.size() >= 4 &&
        std::equal(std::begin(kWasmMagic), std::end(kWasmMagic), file.begin())) {
        return checkWasm(file, error);
    }
    if (file.size() >= 4 && file[0] == 0x7F && file[1] == 'E' && file[2] == 'L' && file[3] == 'F') {
        return checkElf(file, error);
    }
    if (file.size() >= 2 && file[0] == 'M' && file[1] == 'Z') {
        return checkWindowsModule(file, error);
    }
    error = file.empty() ? "an empty file, not a gauge module"
                         : "not a gauge module: neither a shared library nor a Windows DLL";
    return false;
}

bool checkModuleFile(const std::string& path, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!readRegularFile(path, kLargestModule, bytes, error)) {
        return false;
    }
    if (!checkModuleBytes(bytes, error)) {
        // checkModuleBytes knows no path, so it is put in front here; LoadedGauge::load relies on
        // that when it builds its own message.
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace host
