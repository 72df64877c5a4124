// The bitmaps of one gauge by resource id, decoded and ready to draw: read
// from a folder of bitmap_XXXX.bmp files (XXXX the id in hex, as the
// resources folders keep them) or from the resources inside a built .gau.
#pragma once

#include "host/module/panel_host.h"
#include "host/render/rgb_image.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// A bitmap file is a few tens of kilobytes; one far larger is none of the
// gauges' (the largest the decoder takes, kMaxBitmapSide square, is larger
// still).
constexpr size_t kLargestBitmapFile = size_t{64} << 20;

class BitmapLibrary {
public:
    // Each adds every bitmap found to the library, replacing those with the
    // same id. On failure nothing is added and error says why; a folder or
    // module without a single bitmap is a failure too.
    bool loadFolder(const std::string& folder, std::string& error);
    bool loadModule(const std::string& modulePath, std::string& error);

    void add(int32_t id, RgbImage bitmap) { bitmaps_[id] = std::move(bitmap); }

    // Null when the library has no bitmap of that id.
    const RgbImage* find(int32_t id) const;
    std::vector<int32_t> ids() const;

    // The host's image record for a bitmap: its id and size, a size of 0 x 0
    // when the bitmap is unknown.
    host::ImageRecord imageRecord(int32_t id) const;
    // Every bitmap's image record, as LoadedGauge::bitmapSizes takes them.
    std::map<int32_t, host::ImageRecord> imageRecords() const;

private:
    std::map<int32_t, RgbImage> bitmaps_;
};

// "0x1000": how messages name a bitmap.
std::string bitmapName(int32_t id);
