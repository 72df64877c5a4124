// Bitmaps and pictures through the renderer.
#include "host/render/gauge_pictures.h"

#include "host/render/png_writer.h"

namespace host {

struct GaugePictures::Bitmaps {
    BitmapLibrary library;
};

GaugePictures::GaugePictures() : bitmaps_(std::make_unique<Bitmaps>()) {}
// Defaulted here, where Bitmaps is complete: unique_ptr's deleter cannot be compiled against the
// header's forward declaration.
GaugePictures::~GaugePictures() = default;

bool GaugePictures::loadBitmaps(const std::string& modulePath, const std::string& resourceDir,
                                const std::string& resourceFolder, std::string& error)
{
    // A .gau carries its bitmaps; a native module has them beside the source.
    bool isGauFile = modulePath.size() > 4 && modulePath.substr(modulePath.size() - 4) == ".gau";
    // The match is case sensitive and needs something before the extension, so "a.gau" loads from
    // the module while "a.GAU" or a bare ".gau" goes to the folder.
    if (isGauFile) {
        return bitmaps_->library.loadModule(modulePath, error);
    }
    return bitmaps_->library.loadFolder(resourceDir + "/" + resourceFolder, error);
}

ImageRecord GaugePictures::bitmapSize(int32_t bitmapId) const
{
    return bitmaps_->library.imageRecord(bitmapId);
}

std::map<int32_t, ImageRecord> GaugePictures::bitmapSizes() const
{
    return bitmaps_->library.imageRecords();
}

bool GaugePictures::writePng(const LoadedGauge& gauge, uint32_t simulatorSelection,
                             const std::string& path, std::span<const AreaOutline> outlines,
                             std::string& error) const
{
    RgbImage picture;
    std::vector<TextBox> boxes;
    // The steps run left to right and stop at the first failure: an empty path succeeds once the
    // drawing has, and the boxes file is written only after the PNG. The leading :: reaches the
    // free function, which this member of the same name would hide.
    return renderGaugeWithAreas(gauge, bitmaps_->library, simulatorSelection, outlines, picture,
                                boxes, error) &&
           (path.empty() || (::writePng(picture, path, error) &&
                             writeTextBoxes(boxes, textBoxesPath(path), error)));
}

bool GaugePictures::draw(const LoadedGauge& gauge, uint32_t simulatorSelection, RgbImage& picture,
                         std::string& error) const
{
    return renderGauge(gauge, bitmaps_->library, simulatorSelection, picture, error);
}

bool GaugePictures::drawOver(const LoadedGauge& gauge, uint32_t simulatorSelection, int32_t left,
                             int32_t top, RgbImage& screen, std::vector<TextBox>& boxes,
                             std::string& error) const
{
    // boxes is added to, not replaced, so one list can gather several gauges' boxes; a failed draw
    // leaves it and screen as they were.
    return renderGaugeOver(gauge, bitmaps_->library, simulatorSelection, left, top, screen, boxes,
                           error);
}

}  // namespace host
