// The Windows build of the host has no FreeType or libpng: the renderer's
// functions are there, and say so.
#include "host/render/gauge_renderer.h"

namespace {

bool unavailable(std::string& error)
{
    error = "rendering is not available in this build";
    return false;
}

}  // namespace

bool renderGaugePng(const host::LoadedGauge&, const BitmapLibrary&, uint32_t,
                    const std::string&, std::string& error)
{
    return unavailable(error);
}

bool renderGauge(const host::LoadedGauge&, const BitmapLibrary&, uint32_t, RgbImage&,
                 std::string& error)
{
    return unavailable(error);
}

bool writePng(const RgbImage&, const std::string&, std::string& error)
{
    return unavailable(error);
}

bool outlineAreas(RgbImage&, std::span<const AreaOutline>, std::string& error)
{
    return unavailable(error);
}
