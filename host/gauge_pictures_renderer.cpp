// The host with the renderer: bitmaps from the gauge's resources, pictures
// as PNG files.
#include "host/gauge_pictures.h"

#include "host/render/gauge_renderer.h"

namespace host {

// Defined here so that the header needs no renderer types.
struct GaugePictures::Bitmaps {
    BitmapLibrary library;
};

GaugePictures::GaugePictures() : bitmaps_(std::make_unique<Bitmaps>()) {}
// Must stay in this source, where Bitmaps is complete, because unique_ptr needs that to delete it.
GaugePictures::~GaugePictures() = default;

bool GaugePictures::available()
{
    return true;
}

bool GaugePictures::loadBitmaps(const std::string& modulePath, const std::string& resourceDir,
                                const std::string& resourceFolder, std::string& error)
{
    // The ending is compared with its case, so "X.GAU" is looked up in the folder instead.
    bool isGauFile = modulePath.size() > 4 && modulePath.substr(modulePath.size() - 4) == ".gau";
    if (isGauFile) {
        return bitmaps_->library.loadModuleResources(modulePath, error);
    }
    // With "resources" and "mcp" this reads "resources/mcp".
    return bitmaps_->library.loadDirectory(resourceDir + "/" + resourceFolder, error);
}

ImageRecord GaugePictures::bitmapSize(int32_t bitmapId) const
{
    ImageRecord record{bitmapId, 0, 0};
    // Both sizes are set back to zero on failure, so the result does not depend on what size()
    // left in them.
    if (!bitmaps_->library.size(bitmapId, record.width, record.height)) {
        record.width = 0;
        record.height = 0;
    }
    return record;
}

bool GaugePictures::writePng(const LoadedGauge& gauge, uint32_t simulatorSelection,
                             const std::string& path, std::string& error) const
{
    return renderGaugePng(gauge, bitmaps_->library, simulatorSelection, path, error);
}

}  // namespace host
