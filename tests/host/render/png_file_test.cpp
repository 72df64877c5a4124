// The PNG files the host writes: a rendered gauge and its text boxes' file,
// pictures of every size read back by libpng exactly, the host's own
// pictures told from another encoder's, and a path that cannot be written.
#include "host/render/gauge_renderer.h"
#include "host/render/png_writer.h"

#include "hand_made_gauge.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A PNG file as another decoder, libpng, reads it: its size and RGB rows, or
// its message when it cannot.
struct ReadBack {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    std::string error;
};

ReadBack readWithLibpng(const std::string& path)
{
    ReadBack read;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        read.error = image.message;
        return read;
    }
    image.format = PNG_FORMAT_RGB;
    read.pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, read.pixels.data(), 0, nullptr) == 0) {
        read.error = image.message;
        return read;
    }
    read.width = image.width;
    read.height = image.height;
    return read;
}

TEST(GaugeRenderer, PngFileHoldsTheRenderedPicture)
{
    HandMadeGauge panel(20, 10);
    panel.bitmaps.add(0x1500, imageOf(2, 1, {kRed, kBlue}));
    panel.addImage(0x1500, 3, 4, 0x5);
    panel.addText(8, 2, 10, 8, 1, DrawCentred);
    panel.install();
    panel.setText(2, "8");
    std::string path = std::string(ZELTRA_RENDER_OUTPUT) + "/round_trip.png";
    std::string error;
    ASSERT_TRUE(renderGaugePng(panel.gauge, panel.bitmaps, 0, path, error)) << error;

    ReadBack read = readWithLibpng(path);
    ASSERT_TRUE(read.error.empty()) << read.error;
    RgbImage expected = panel.render();
    ASSERT_EQ(read.width, 20u);
    ASSERT_EQ(read.height, 10u);
    EXPECT_EQ(std::memcmp(read.pixels.data(), expected.data(), read.pixels.size()), 0);

    // Beside it, the text box: where it is, its colours, highlights and text.
    std::ifstream boxes(std::string(ZELTRA_RENDER_OUTPUT) + "/round_trip.boxes");
    std::string line;
    ASSERT_TRUE(std::getline(boxes, line));
    EXPECT_EQ(line, "8 2 10 8 FF0000 000000 0000FF [.] \"8\"");
    EXPECT_FALSE(std::getline(boxes, line));
}

TEST(GaugeRenderer, PngFilesOfEverySizeReadBackExactly)
{
    // The image data goes in stored blocks of at most 65535 bytes: one row of
    // 21845 pixels and its filter byte fill one block and one byte of the next.
    struct Size {
        int32_t width;
        int32_t height;
    };
    for (Size size : {Size{1, 1}, Size{21845, 1}, Size{21845, 2}, Size{300, 250}}) {
        RgbImage picture(size.width, size.height);
        for (int32_t y = 0; y < size.height; ++y) {
            for (int32_t x = 0; x < size.width; ++x) {
                picture.set(x, y,
                            Rgb{static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                static_cast<uint8_t>(x * 7 + y * 13)});
            }
        }
        std::string path = std::string(ZELTRA_RENDER_OUTPUT) + "/sized.png";
        std::string error;
        ASSERT_TRUE(writePng(picture, path, error)) << error;
        ReadBack read = readWithLibpng(path);
        ASSERT_TRUE(read.error.empty()) << size.width << " x " << size.height << ": " << read.error;
        ASSERT_EQ(read.width, static_cast<uint32_t>(size.width));
        ASSERT_EQ(read.height, static_cast<uint32_t>(size.height));
        EXPECT_EQ(std::memcmp(read.pixels.data(), picture.data(), read.pixels.size()), 0)
            << size.width << " x " << size.height;
    }
}

TEST(GaugeRenderer, APictureOfTheHostsOwnIsToldFromAnyOtherFile)
{
    std::string ours = std::string(ZELTRA_RENDER_OUTPUT) + "/ours.png";
    std::string theirs = std::string(ZELTRA_RENDER_OUTPUT) + "/theirs.png";
    std::string error;
    ASSERT_TRUE(writePng(RgbImage(3, 2), ours, error)) << error;
    EXPECT_TRUE(isHostPng(ours));

    // The same pixels written by another encoder, then a file that is no PNG.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 3;
    image.height = 2;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(18, 0);
    ASSERT_NE(png_image_write_to_file(&image, theirs.c_str(), 0, pixels.data(), 0, nullptr), 0);
    EXPECT_FALSE(isHostPng(theirs));
    std::ofstream(theirs) << "notes";
    EXPECT_FALSE(isHostPng(theirs));
    EXPECT_FALSE(isHostPng(std::string(ZELTRA_RENDER_OUTPUT) + "/missing.png"));
}

TEST(GaugeRenderer, UnwritablePngPathIsReported)
{
    HandMadeGauge panel;
    panel.install();
    std::string error;
    EXPECT_FALSE(renderGaugePng(panel.gauge, panel.bitmaps, 0, "/nonexistent/gauge.png", error));
    EXPECT_NE(error.find("/nonexistent/gauge.png"), std::string::npos) << error;
}

}  // namespace
