/*
 * Turns the difference between two pictures into one rectangle of RGB rows in base64, and lays
 * such a rectangle over a picture. Both sides rely on the same packing: three bytes a pixel, rows
 * from top to bottom with no padding. Pasting never resizes, so a box made for a picture of
 * another size needs a target already of the new size. All checks come before the first write, so
 * a refused box leaves the picture as it was.
 */
#include "host/scenario/repl_pictures.h"

#include "host/common/base64.h"
#include "host/render/picture_difference.h"

#include <cstring>

namespace host {

using nlohmann::json;

json pictureBox(const RgbImage& before, const RgbImage& after)
{
    PictureDifference differs;
    if (before.width() != after.width() || before.height() != after.height()) {
        // The count of 1 only has to get past the empty test below; the corners take in the whole
        // of after.
        differs = {1, 0, 0, after.width() - 1, after.height() - 1};
    } else {
        differs = differingPixels(before, after);
    }
    if (differs.pixels == 0 || after.width() == 0 || after.height() == 0) {
        return json{{"x", 0}, {"y", 0}, {"width", 0}, {"height", 0}, {"pixels", ""}};
    }
    // Both edges are inside the box, hence the + 1: left 4 and right 6 give a width of 3.
    int32_t width = differs.right - differs.left + 1;
    int32_t height = differs.bottom - differs.top + 1;
    std::string rows;
    rows.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int32_t y = differs.top; y <= differs.bottom; ++y) {
        // In a picture 10 wide, the row at y 2 from left 4 starts at byte (2 * 10 + 4) * 3 = 72.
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

bool pasteBox(RgbImage& picture, const json& box, std::string& error)
{
    auto field = [&](const char* name) -> int64_t {
        auto found = box.find(name);
        // A missing or non-integer field becomes -1, so the one test for negatives below refuses
        // it as well.
        return found != box.end() && found->is_number_integer() ? found->get<int64_t>() : -1;
    };
    int64_t x = field("x");
    int64_t y = field("y");
    int64_t width = field("width");
    int64_t height = field("height");
    auto text = box.find("pixels");
    if (x < 0 || y < 0 || width < 0 || height < 0 || text == box.end() || !text->is_string() ||
        x + width > picture.width() || y + height > picture.height()) {
        error = "a picture's box is not within it";
        return false;
    }
    std::optional<std::string> rows = fromBase64(text->get<std::string>());
    size_t rowBytes = static_cast<size_t>(width) * 3;
    // The decoded size must match exactly, or the copying below could read past the end of rows: a
    // 3 by 2 box needs 9 bytes a row, 18 in all.
    if (!rows || rows->size() != rowBytes * static_cast<size_t>(height)) {
        error = "a picture's box does not hold its pixels";
        return false;
    }
    for (int64_t row = 0; row < height; ++row) {
        uint8_t* to = picture.data() + (static_cast<size_t>(y + row) * picture.width() + x) * 3;
        std::memcpy(to, rows->data() + static_cast<size_t>(row) * rowBytes, rowBytes);
    }
    return true;
}

}  // namespace host
