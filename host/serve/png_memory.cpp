// A picture as PNG bytes in memory, for the workbench's answers.
#include "host/serve/session.h"

#include <png.h>

namespace host::serve {

bool encodePng(const RgbImage& picture, std::vector<unsigned char>& png, std::string& error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width());
    image.height = static_cast<png_uint_32>(picture.height());
    image.format = PNG_FORMAT_RGB;
    // A picture answers a click: speed before size.
    image.flags = PNG_IMAGE_FLAG_FAST;
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, picture.data(), 0, nullptr) == 0) {
        error = std::string("cannot encode the picture: ") + image.message;
        png_image_free(&image);
        return false;
    }
    png.resize(size);
    if (png_image_write_to_memory(&image, png.data(), &size, 0, picture.data(), 0, nullptr) == 0) {
        error = std::string("cannot encode the picture: ") + image.message;
        png_image_free(&image);
        return false;
    }
    png.resize(size);
    return true;
}

}  // namespace host::serve
