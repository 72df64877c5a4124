// The host without a renderer: no bitmaps, no pictures.
#include "host/gauge_pictures.h"

namespace host {

// Defined empty, ahead of the constructor and destructor, so the type is complete where those are
// defined.
struct GaugePictures::Bitmaps {};

GaugePictures::GaugePictures() = default;
GaugePictures::~GaugePictures() = default;

bool GaugePictures::available()
{
    return false;
}

bool GaugePictures::loadBitmaps(const std::string&, const std::string&, const std::string&,
                                std::string& error)
{
    // Set on each call whatever the paths, so the caller has a reason to show.
    error = "this build of the host has no renderer";
    return false;
}

ImageRecord GaugePictures::bitmapSize(int32_t bitmapId) const
{
    // Echoes the id asked for, with zeros for the rest.
    return ImageRecord{bitmapId, 0, 0};
}

bool GaugePictures::writePng(const LoadedGauge&, uint32_t, const std::string&,
                             std::string& error) const
{
    error = "this build of the host has no renderer";
    return false;
}

}  // namespace host
