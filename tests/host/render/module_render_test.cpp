// The two gauges drawn from their native modules with the bitmaps of their
// resource folders, as the stand-in host draws them after install and one
// refresh. The pictures land in the build folder (Zeltra.MCP.png,
// Zeltra.FMC.png) for a look.
#include "host/render/gauge_renderer.h"
#include "host/render/png_writer.h"

#include "testing/fresh_module.h"

#include <gtest/gtest.h>

namespace {

struct GaugeCase {
    const char* module;
    const char* bitmapFolder;
    const char* picture;
};

const GaugeCase kGauges[] = {
    {ZELTRA_MCP_MODULE, ZELTRA_RESOURCES "/mcp", ZELTRA_RENDER_OUTPUT "/Zeltra.MCP.png"},
    {ZELTRA_FMC_MODULE, ZELTRA_RESOURCES "/cdu", ZELTRA_RENDER_OUTPUT "/Zeltra.FMC.png"},
};

TEST(ModuleRender, EachGaugeDrawsItsBackgroundAndEveryTextBox)
{
    for (const GaugeCase& c : kGauges) {
        // The bitmaps are committed with the sources: a folder that does
        // not load is a fault, not a reason to draw nothing.
        BitmapLibrary bitmaps;
        std::string error;
        ASSERT_TRUE(bitmaps.loadFolder(c.bitmapFolder, error)) << c.bitmapFolder << ": " << error;
        host::LoadedGauge gauge;
        gauge.bitmapSizes = bitmaps.imageRecords();
        ASSERT_TRUE(gauge.load(freshModuleCopy(c.module))) << gauge.error();
        gauge.install();
        gauge.initialize();
        gauge.update();
        RgbImage picture;
        ASSERT_TRUE(renderGauge(gauge, bitmaps, 0, picture, error)) << c.module << ": " << error;
        ASSERT_TRUE(writePng(picture, c.picture, error)) << error;

        const RgbImage* background = bitmaps.find(gauge.elements()[0].element->bitmapId);
        ASSERT_NE(background, nullptr) << c.module;
        EXPECT_EQ(picture.width(), background->width()) << c.module;
        EXPECT_EQ(picture.height(), background->height()) << c.module;
        int boxes = 0;
        for (size_t number = 1; number < gauge.elements().size(); ++number) {
            const host::ElementState& state = gauge.elements()[number];
            if (state.element->kind != KindString) {
                continue;
            }
            ++boxes;
            const auto& box = *reinterpret_cast<const StringElement*>(state.element);
            int32_t x = box.header.x, y = box.header.y;
            Rgb back = colourFromWord(box.backColour);
            // The bottom-right corner lies below the baseline and after the
            // last character: back colour in every box of both gauges.
            EXPECT_EQ(picture.at(x + box.boxWidth - 1, y + box.boxHeight - 1), back)
                << c.module << " child " << number;
            bool inked = false;
            for (int32_t dy = 0; dy < box.boxHeight && !inked; ++dy) {
                for (int32_t dx = 0; dx < box.boxWidth && !inked; ++dx) {
                    inked = !(picture.at(x + dx, y + dy) == back);
                }
            }
            bool blank = gauge.text(number).find_first_not_of(' ') == std::string::npos;
            EXPECT_EQ(inked, !blank)
                << c.module << " child " << number << " \"" << gauge.text(number) << "\"";
        }
        // Both gauges show texts: a drawing with no box to look at proves nothing.
        EXPECT_GT(boxes, 0) << c.module;
    }
}

}  // namespace
