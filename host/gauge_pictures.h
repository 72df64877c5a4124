// Pictures of a gauge as the simulator would draw it, written as PNG files.
// Where the build has a renderer the pictures come from it; the Windows build
// of the host has none, so there available() is false and nothing is drawn.
// The build picks one of the two bodies (gauge_pictures_renderer.cpp,
// gauge_pictures_unavailable.cpp).
#pragma once

#include "host/panel_host.h"

#include <memory>
#include <string>

namespace host {

class GaugePictures {
public:
    GaugePictures();
    ~GaugePictures();
    GaugePictures(const GaugePictures&) = delete;
    GaugePictures& operator=(const GaugePictures&) = delete;

    static bool available();

    // Finds the gauge's bitmaps: in a .gau file's own resources, or else in
    // resourceDir/<resourceFolder>/ beside a native module.
    bool loadBitmaps(const std::string& modulePath, const std::string& resourceDir,
                     const std::string& resourceFolder, std::string& error);
    // A bitmap's size for the host's image record; zero when it is unknown.
    ImageRecord bitmapSize(int32_t bitmapId) const;
    bool writePng(const LoadedGauge& gauge, uint32_t simulatorSelection, const std::string& path,
                  std::string& error) const;

private:
    struct Bitmaps;
    std::unique_ptr<Bitmaps> bitmaps_;
};

}  // namespace host
