/*
 * Fills a gauge's set of decoded bitmaps, keyed by resource id, and answers lookups from it. Both
 * loaders decode into a map of their own and put it in place only at the end, so a failure halfway
 * leaves bitmaps_ as it was. Files go through decodeBmpFile; module resources, which have no file
 * header, go through decodeDib. The lookups read bitmaps_ alone, and their lists come out in
 * rising id order.
 */
#include "host/render/bitmap_library.h"

#include "host/module/module_file_check.h"
#include "host/render/dib_decoder.h"
#include "host/render/module_bitmaps.h"
#include "host/system/file_access.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace {

// The resource id of a file named bitmap_<1 to 8 hex digits>.bmp (in any
// case), as the artwork generator names them; false for any other name.
bool bitmapFileId(const std::string& name, int32_t& id)
{
    constexpr std::string_view kPrefix = "bitmap_";
    constexpr std::string_view kSuffix = ".bmp";
    std::string lower;
    for (char c : name) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The <= asks for at least one digit: bitmap_.bmp, 11 characters long, is refused here, so
    // stoul below never gets an empty string.
    if (lower.size() <= kPrefix.size() + kSuffix.size() || !lower.starts_with(kPrefix) ||
        !lower.ends_with(kSuffix)) {
        return false;
    }
    std::string_view digits(lower);
    digits = digits.substr(kPrefix.size(), digits.size() - kPrefix.size() - kSuffix.size());
    if (digits.size() > 8 || digits.find_first_not_of("0123456789abcdef") != digits.npos) {
        return false;
    }
    // Eight hex digits at most fit 32 bits, so stoul cannot throw. Ids from 80000000 up become
    // negative: bitmap_ffffffff.bmp is id -1.
    id = static_cast<int32_t>(std::stoul(std::string(digits), nullptr, 16));
    return true;
}

}  // namespace

std::string bitmapName(int32_t id)
{
    char text[16];
    // The cast prints a negative id as its hex digits again, -1 as 0xFFFFFFFF. That longest form
    // takes 10 characters and the ending zero, within the 16.
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(id));
    return text;
}

bool BitmapLibrary::loadFolder(const std::string& folder, std::string& error)
{
    std::error_code code;
    std::filesystem::directory_iterator entries(folder, code);
    if (code) {
        error = "cannot read the folder " + folder + ": " + code.message();
        return false;
    }
    // By id, not in the order the file system lists them: the first bad
    // file a message names is the same on every file system and build.
    std::map<int32_t, std::filesystem::path> files;
    for (const auto& entry : entries) {
        int32_t id = 0;
        if (bitmapFileId(entry.path().filename().string(), id)) {
            files[id] = entry.path();
        }
    }
    std::map<int32_t, RgbImage> found;
    for (const auto& [id, path] : files) {
        std::vector<uint8_t> bytes;
        if (!readRegularFile(path.string(), kLargestBitmapFile, bytes, error)) {
            return false;
        }
        if (!decodeBmpFile(bytes, found[id], error)) {
            error = path.string() + ": " + error;
            return false;
        }
    }
    if (found.empty()) {
        error = "no bitmap_XXXX.bmp files in " + folder;
        return false;
    }
    // merge brings over only the ids found does not have, so the new bitmaps win. A library of 1
    // and 2 loading 2 and 3 ends with the old 1 and the new 2 and 3.
    found.merge(bitmaps_);
    bitmaps_ = std::move(found);
    return true;
}

bool BitmapLibrary::loadModule(const std::string& modulePath, std::string& error)
{
    std::vector<uint8_t> file;
    std::map<int32_t, std::vector<uint8_t>> resources;
    if (!readRegularFile(modulePath, host::kLargestModule, file, error)) {
        return false;
    }
    if (!readModuleBitmaps(file, resources, error)) {
        error = modulePath + ": " + error;
        return false;
    }
    if (resources.empty()) {
        error = modulePath + " has no bitmap resources";
        return false;
    }
    std::map<int32_t, RgbImage> found;
    for (const auto& [id, dib] : resources) {
        if (!decodeDib(dib, found[id], error)) {
            error = modulePath + ": bitmap " + bitmapName(id) + ": " + error;
            return false;
        }
    }
    // Merged in the same direction as in loadFolder; the other way round the old bitmaps would
    // win.
    found.merge(bitmaps_);
    bitmaps_ = std::move(found);
    return true;
}

const RgbImage* BitmapLibrary::find(int32_t id) const
{
    auto found = bitmaps_.find(id);
    // The pointer leads into bitmaps_ and must not be kept past a load that replaces this id.
    return found == bitmaps_.end() ? nullptr : &found->second;
}

std::vector<int32_t> BitmapLibrary::ids() const
{
    std::vector<int32_t> ids;
    for (const auto& entry : bitmaps_) {
        ids.push_back(entry.first);
    }
    return ids;
}

host::ImageRecord BitmapLibrary::imageRecord(int32_t id) const
{
    const RgbImage* bitmap = find(id);
    return bitmap == nullptr ? host::ImageRecord{id, 0, 0}
                             : host::ImageRecord{id, bitmap->width(), bitmap->height()};
}

std::map<int32_t, host::ImageRecord> BitmapLibrary::imageRecords() const
{
    std::map<int32_t, host::ImageRecord> records;
    for (const auto& entry : bitmaps_) {
        records[entry.first] = imageRecord(entry.first);
    }
    return records;
}
