// A gauge's bitmaps, which size the host's image records, and pictures of the
// gauge as the simulator would draw it, written as PNG files: natively from
// these bitmaps, on Windows through GDI from the module's own resources.
#pragma once

#include "host/module/panel_host.h"
#include "host/render/gauge_renderer.h"

#include <map>
#include <memory>
#include <string>

namespace host {

class GaugePictures {
public:
    GaugePictures();
    ~GaugePictures();
    GaugePictures(const GaugePictures&) = delete;
    GaugePictures& operator=(const GaugePictures&) = delete;

    // Finds the gauge's bitmaps: in a .gau file's own resources, or else in
    // resourceDir/<resourceFolder>/ for a native module.
    bool loadBitmaps(const std::string& modulePath, const std::string& resourceDir,
                     const std::string& resourceFolder, std::string& error);
    // A bitmap's size for the host's image record; zero when it is unknown.
    ImageRecord bitmapSize(int32_t bitmapId) const;
    // Every bitmap's size, as LoadedGauge::bitmapSizes takes them.
    std::map<int32_t, ImageRecord> bitmapSizes() const;
    // With outlines, each of those mouse areas drawn over the gauge. An empty
    // path draws the picture and writes nothing.
    bool writePng(const LoadedGauge& gauge, uint32_t simulatorSelection, const std::string& path,
                  std::span<const AreaOutline> outlines, std::string& error) const;
    // The same picture in memory.
    bool draw(const LoadedGauge& gauge, uint32_t simulatorSelection, RgbImage& picture,
              std::string& error) const;

    // The gauge at its drawn size over a screen picture, its top left
    // corner at (left, top).
    bool drawOver(const LoadedGauge& gauge, uint32_t simulatorSelection, int32_t left, int32_t top,
                  RgbImage& screen, std::vector<TextBox>& boxes, std::string& error) const;

private:
    struct Bitmaps;
    std::unique_ptr<Bitmaps> bitmaps_;
};

}  // namespace host
