#include "host/scenario/repl_pictures.h"

#include "host/common/base64.h"
#include "host/render/picture_difference.h"

namespace host {

std::optional<nlohmann::json> pictureChange(const RgbImage& before, const RgbImage& after)
{
    using nlohmann::json;
    constexpr int64_t kLargestChange = 64 * 64;  // pixels, the box's area
    if (before.width() != after.width() || before.height() != after.height() ||
        after.width() == 0) {
        return std::nullopt;
    }
    PictureDifference differs = differingPixels(before, after);
    int32_t width = differs.right - differs.left + 1;
    int32_t height = differs.bottom - differs.top + 1;
    if (differs.pixels == 0) {
        return json{{"x", 0}, {"y", 0}, {"width", 0}, {"height", 0}, {"pixels", ""}};
    }
    if (int64_t{width} * height > kLargestChange) {
        return std::nullopt;
    }
    std::string rows;
    for (int32_t y = differs.top; y <= differs.bottom; ++y) {
        const uint8_t* row =
            after.data() + (static_cast<size_t>(y) * after.width() + differs.left) * 3;
        rows.append(reinterpret_cast<const char*>(row), static_cast<size_t>(width) * 3);
    }
    return json{{"x", differs.left},
                {"y", differs.top},
                {"width", width},
                {"height", height},
                {"pixels", toBase64(rows)}};
}

}  // namespace host
