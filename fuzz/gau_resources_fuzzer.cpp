// Any bytes as the resource section of a .gau file, read as the host reads a
// module's bitmaps: the input becomes the .rsrc section of a small 32-bit
// Windows module, so that every input reaches the resource directory tree,
// and each bitmap found is decoded. The same bytes, as a whole module file,
// go through the host's check of module files before loading.
#include "host/module/module_file_check.h"
#include "host/render/bitmap_library.h"
#include "host/render/dib_decoder.h"
#include "host/render/module_bitmaps.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

void put16(std::vector<uint8_t>& file, size_t at, uint32_t value)
{
    file[at] = static_cast<uint8_t>(value);
    file[at + 1] = static_cast<uint8_t>(value >> 8);
}

void put32(std::vector<uint8_t>& file, size_t at, uint32_t value)
{
    put16(file, at, value & 0xFFFF);
    put16(file, at + 2, value >> 16);
}

// A PE32 file of headers and one section, ".rsrc", holding the input, with
// the resource data directory pointing at it.
std::vector<uint8_t> moduleAround(const uint8_t* section, size_t size)
{
    constexpr size_t kPe = 0x40;
    constexpr size_t kOptional = kPe + 24;
    constexpr size_t kOptionalSize = 224;
    constexpr size_t kSectionTable = kOptional + kOptionalSize;
    constexpr size_t kRaw = 0x200;
    constexpr uint32_t kAddress = 0x1000;
    std::vector<uint8_t> file(kRaw + size, 0);
    file[0] = 'M';
    file[1] = 'Z';
    put32(file, 0x3C, kPe);
    std::memcpy(&file[kPe], "PE\0\0", 4);
    put16(file, kPe + 4, 0x14C);  // i386
    put16(file, kPe + 6, 1);      // one section
    put16(file, kPe + 20, kOptionalSize);
    put16(file, kOptional, 0x10B);                  // PE32
    put32(file, kOptional + 92, 16);                // data directories
    put32(file, kOptional + 96 + 8 * 2, kAddress);  // the resource directory
    put32(file, kOptional + 96 + 8 * 2 + 4, static_cast<uint32_t>(size));
    std::memcpy(&file[kSectionTable], ".rsrc", 5);
    put32(file, kSectionTable + 8, static_cast<uint32_t>(size));
    put32(file, kSectionTable + 12, kAddress);
    put32(file, kSectionTable + 16, static_cast<uint32_t>(size));
    put32(file, kSectionTable + 20, kRaw);
    if (size > 0) {
        std::memcpy(&file[kRaw], section, size);
    }
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> file = moduleAround(data, size);
    std::map<int32_t, std::vector<uint8_t>> bitmaps;
    std::string error;
    if (readModuleBitmaps(file, bitmaps, error)) {
        for (const auto& [id, dib] : bitmaps) {
            RgbImage image;
            decodeDib(dib, image, error);
        }
    }
    host::checkModuleBytes(Bytes(data, size), error);
    return 0;
}
