// A panel on a screen: the one rule that maps a gauge's pixels to drawn
// ones and back, where windows and gauges land at the screen sizes pilots
// ran, the drawn size a gauge is told, and what a missing gauge shows.
#include "host/panel/panel_screen.h"
#include "host/module/panel_host.h"
#include "host/panel/panel_layout.h"
#include "host/render/gauge_scale.h"
#include "host/system/file_access.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using host::panel::GaugeShape;
using host::panel::PanelConfig;
using host::panel::ScreenBox;
using host::panel::ScreenSize;

TEST(GaugeScale, EveryDrawnPixelShowsTheGaugePixelUnderItsCentreAndEdgesMeetExactly)
{
    struct Row {
        int32_t own;
        int32_t drawn;
    };
    for (Row row : {Row{594, 594}, Row{594, 475}, Row{594, 760}, Row{233, 373}, Row{96, 77},
                    Row{185, 1}, Row{3, 1000}}) {
        SCOPED_TRACE(std::to_string(row.own) + " drawn at " + std::to_string(row.drawn));
        AxisScale scale{row.own, row.drawn};
        EXPECT_EQ(scale.toDrawn(0), 0);
        EXPECT_EQ(scale.toDrawn(row.own), row.drawn);
        for (int32_t edge = 0; edge <= row.own; ++edge) {
            int32_t first = scale.toDrawn(edge);
            // The first drawn pixel at or after the edge, and the one before it
            // still shows the gauge before the edge.
            if (first < row.drawn) {
                EXPECT_GE(scale.toOwn(first), edge);
            }
            if (first > 0) {
                EXPECT_LT(scale.toOwn(first - 1), edge);
            }
        }
        if (row.own == row.drawn) {
            for (int32_t d = 0; d < row.drawn; ++d) {
                EXPECT_EQ(scale.toOwn(d), d);
            }
        }
    }
}

PanelConfig panelOf(const std::string& text)
{
    PanelConfig panel = host::panel::readPanelConfig(text, "panel.cfg", ".");
    EXPECT_TRUE(panel.messages.empty()) << panel.messages.front();
    return panel;
}

// The two gauges' backgrounds and their default size of 140 units.
GaugeShape shapeOf(const host::panel::GaugePlacement& gauge)
{
    return gauge.name == "Zeltra.MCP" ? GaugeShape{true, 594, 96, 140}
                                      : GaugeShape{true, 233, 185, 140};
}

ScreenBox gaugeBox(const PanelConfig& panel, int32_t screenWidth, size_t window, size_t gauge,
                   std::optional<ScreenSize> background)
{
    host::panel::PanelLayout layout = host::panel::layOutPanel(
        panel, ScreenSize{screenWidth, screenWidth * 3 / 4}, "panel.cfg",
        [&](const host::panel::PanelWindow&) { return background; }, shapeOf);
    EXPECT_TRUE(layout.messages.empty()) << layout.messages.front();
    return layout.windows.at(window).gauges.at(gauge).box;
}

// What the README's and the install note's table of drawn sizes says.
TEST(PanelLayout, TheGaugesDrawnSizesAtTheScreenWidthsOfTheTime)
{
    // A 515-unit panel with both gauges at their default size, and the
    // demonstration panel's 800 units with each gauge its bitmap's width.
    PanelConfig byDefault = panelOf(
        "[Window00]\nfile=p.bmp\nsize_mm=515\n"
        "gauge00=Zeltra.MCP, 0, 0\ngauge01=Zeltra.FMC, 200, 0\n");
    PanelConfig demonstration = panelOf(
        "[Window00]\nfile=p.bmp\nsize_mm=800\ngauge00=Zeltra.MCP, 103, 20, 594\n"
        "[Window01]\nfile=r.bmp\nsize_mm=253\ngauge00=Zeltra.FMC, 10, 10, 233\n");
    struct Row {
        int32_t screen;
        int32_t mcpWidth, mcpHeight, fmcWidth, fmcHeight;  // by default
        int32_t demoMcpWidth, demoMcpHeight, demoFmcWidth, demoFmcHeight;
    };
    for (Row row : {Row{640, 174, 28, 174, 138, 475, 77, 186, 148},
                    Row{800, 217, 35, 217, 173, 594, 96, 233, 185},
                    Row{1024, 278, 45, 278, 221, 760, 123, 298, 237},
                    Row{1280, 348, 56, 348, 276, 950, 154, 373, 296}}) {
        SCOPED_TRACE(std::to_string(row.screen) + " pixels across");
        ScreenSize wide{8000, 1360};  // the backgrounds' aspect is not what is measured here
        ScreenBox mcp = gaugeBox(byDefault, row.screen, 0, 0, wide);
        ScreenBox fmc = gaugeBox(byDefault, row.screen, 0, 1, wide);
        EXPECT_EQ((std::pair{mcp.width, mcp.height}), (std::pair{row.mcpWidth, row.mcpHeight}));
        EXPECT_EQ((std::pair{fmc.width, fmc.height}), (std::pair{row.fmcWidth, row.fmcHeight}));
        ScreenBox demoMcp = gaugeBox(demonstration, row.screen, 0, 0, ScreenSize{800, 136});
        ScreenBox demoFmc = gaugeBox(demonstration, row.screen, 1, 0, ScreenSize{253, 205});
        EXPECT_EQ((std::pair{demoMcp.width, demoMcp.height}),
                  (std::pair{row.demoMcpWidth, row.demoMcpHeight}));
        EXPECT_EQ((std::pair{demoFmc.width, demoFmc.height}),
                  (std::pair{row.demoFmcWidth, row.demoFmcHeight}));
    }
}

TEST(PanelLayout, AWindowSitsWhereItsPositionAnchorsItAndItsRatioStretchesItsHeight)
{
    // A 200-unit window on an 800-unit panel at 800 x 600: 200 x 100 pixels.
    struct Row {
        int position;
        int32_t x, y;
    };
    for (Row row : {Row{0, 0, 0}, Row{1, 300, 0}, Row{2, 600, 0}, Row{3, 0, 250}, Row{4, 300, 250},
                    Row{5, 600, 250}, Row{6, 0, 500}, Row{7, 300, 500}, Row{8, 600, 500}}) {
        SCOPED_TRACE("position=" + std::to_string(row.position));
        PanelConfig panel = panelOf(
            "[Window00]\nsize_mm=800,10\n[Window01]\nsize_mm=200,100\n"
            "position=" +
            std::to_string(row.position) + "\n");
        host::panel::PanelLayout layout = host::panel::layOutPanel(
            panel, ScreenSize{800, 600}, "panel.cfg",
            [](const host::panel::PanelWindow&) { return std::nullopt; }, shapeOf);
        ScreenBox box = layout.windows.at(1).box;
        EXPECT_EQ((std::tuple{box.x, box.y, box.width, box.height}),
                  (std::tuple{row.x, row.y, 200, 100}));
    }
    PanelConfig stretched = panelOf(
        "[Window00]\nfile=p.bmp\nsize_mm=400\n"
        "window_size_ratio=1.5\ngauge00=Zeltra.FMC, 0, 10, 100\n");
    host::panel::PanelLayout layout = host::panel::layOutPanel(
        stretched, ScreenSize{800, 600}, "panel.cfg",
        [](const host::panel::PanelWindow&) {
            return ScreenSize{400, 100};
        },
        shapeOf);
    EXPECT_EQ(layout.windows.at(0).box.height, 300);  // 100 units, 2 pixels a unit, 1.5 times
    ScreenBox fmc = layout.windows.at(0).gauges.at(0).box;
    EXPECT_EQ((std::tuple{fmc.y, fmc.width, fmc.height}), (std::tuple{30, 200, 238}));
}

TEST(PanelLayout, WhatCannotBePlacedIsSaidAtItsLine)
{
    PanelConfig panel = panelOf(
        "[Window00]\nfile=p.bmp\nsize_mm=800\n"
        "gauge00=Zeltra.MCP, 0, 200\n[Window01]\nsize_mm=100\n");
    host::panel::PanelLayout layout = host::panel::layOutPanel(
        panel, ScreenSize{800, 600}, "panel.cfg",
        [](const host::panel::PanelWindow& window) {
            return window.number == 0 ? std::optional(ScreenSize{800, 136}) : std::nullopt;
        },
        shapeOf);
    EXPECT_EQ(
        layout.messages,
        (std::vector<std::string>{
            "panel.cfg:4: gauge00 at y 200 is below its window, 136 units high",
            "panel.cfg:5: [Window01] has no file= and no height: give size_mm=WIDTH,HEIGHT"}));
    EXPECT_TRUE(layout.windows.at(0).gauges.empty());
    EXPECT_EQ(layout.windows.size(), 1U);
}

// A gauge told its drawn size: the mouse-area install is pointed at it, and
// a new size once installed calls generate again; the same size does not.
TEST(DrawnSize, TheMouseAreaInstallSeesItAndANewSizeGeneratesAgain)
{
    host::LoadedGauge gauge;
    ASSERT_TRUE(gauge.load(ZELTRA_PROBE_MODULE)) << gauge.error();
    gauge.bitmapSizes[0x1000] = host::ImageRecord{0x1000, 100, 50};
    EXPECT_EQ(gauge.drawnSize(), (host::DrawnSize{100, 50}));
    gauge.setDrawnSize(host::DrawnSize{150, 75});
    gauge.install(0);
    const host::ServiceCall* mouseInstall = nullptr;
    for (const host::ServiceCall& call : gauge.serviceCalls) {
        mouseInstall = call.slot == 32 ? &call : mouseInstall;
    }
    ASSERT_NE(mouseInstall, nullptr);
    const auto* size = reinterpret_cast<const int32_t*>(mouseInstall->arguments[2]);
    EXPECT_EQ((std::pair{size[0], size[1]}), (std::pair{150, 75}));

    auto generates = [&] {
        size_t count = 0;
        for (const host::ServiceCall& call : gauge.serviceCalls) {
            count += call.slot == 28 ? 1 : 0;
        }
        return count;
    };
    gauge.serviceCalls.clear();
    gauge.setDrawnSize(host::DrawnSize{150, 75});
    EXPECT_EQ(generates(), 0U);
    gauge.setDrawnSize(host::DrawnSize{300, 150});
    EXPECT_EQ(generates(), 1U);
    EXPECT_EQ((std::pair{size[0], size[1]}), (std::pair{300, 150}));
}

// A gauge file that is not there: an outlined box with its name, the rest of
// the panel drawn, and a click on it reaching no gauge.
TEST(PanelScreen, AMissingGaugeIsAnOutlinedBoxThatTakesNoClick)
{
    std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "missing-gauge";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "panel.cfg") << "[Window00]\nsize_mm=400,300\n"
                                           "gauge00=Not.There, 10, 20, 100, 50\n";
    host::panel::PanelScreen screen;
    std::string error;
    ASSERT_TRUE(screen.read((folder / "panel.cfg").string(), error)) << error;
    screen.attach(screen.config().windows.at(0).gauges.at(0), {});
    screen.layOut(ScreenSize{800, 600});
    RgbImage picture;
    std::vector<TextBox> boxes;
    ASSERT_TRUE(screen.draw(0, picture, boxes, error)) << error;
    // 2 pixels a unit: the box from (20, 40), 200 x 100.
    for (auto [x, y] :
         {std::pair{20, 40}, std::pair{219, 40}, std::pair{20, 139}, std::pair{219, 139}}) {
        EXPECT_EQ(picture.at(x, y), (Rgb{255, 255, 255})) << x << ", " << y;
    }
    EXPECT_EQ(picture.at(100, 100), kPureBlack);
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].text, "Not.There");
    std::optional<host::panel::ScreenHit> hit = screen.hitTest(100, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->gauge, nullptr);
    EXPECT_FALSE(screen.hitTest(300, 100).has_value());
    std::filesystem::remove_all(folder);
}

}  // namespace
