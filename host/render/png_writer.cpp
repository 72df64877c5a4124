#include "host/render/gauge_renderer.h"

#include <png.h>

bool writePng(const RgbImage& picture, const std::string& pngPath, std::string& error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width());
    image.height = static_cast<png_uint_32>(picture.height());
    image.format = PNG_FORMAT_RGB;
    if (png_image_write_to_file(&image, pngPath.c_str(), 0, picture.data(), 0, nullptr) == 0) {
        error = "cannot write " + pngPath + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}
