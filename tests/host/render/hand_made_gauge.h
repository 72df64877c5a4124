// A gauge made by hand for the renderer's tests: a background and the
// children a test adds, installed in a LoadedGauge over known bitmaps, with
// the colours they draw in.
#pragma once

#include "host/render/gauge_renderer.h"

#include "bitmap_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

inline const Rgb kBackground{10, 20, 30};
inline const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};
constexpr uint32_t kRedWord = 0x000000FF;
constexpr uint32_t kBlueWord = 0x00FF0000;
constexpr uint32_t kBlackWord = 0x00000000;

// A gauge made by hand: the background and the children a test adds, in order.
class HandMadeGauge {
public:
    explicit HandMadeGauge(int32_t width = 40, int32_t height = 30)
    {
        root_.header.kind = KindStaticImage;
        root_.header.bitmapId = 0x1000;
        root_.header.imageFlags = ImageTransparent;
        bitmaps.add(0x1000, filled(width, height, kBackground));
    }

    ElementHeader& addImage(int32_t bitmapId, int32_t x, int32_t y, uint32_t imageFlags)
    {
        StaticImageElement& image = images_.emplace_back();
        // clang-format off
        image.header = ElementHeader{KindStaticImage, bitmapId, x, y, {}, nullptr, 0, nullptr,
                                     nullptr, imageFlags, 0, 0};
        // clang-format on
        children_.push_back(&image.header);
        return image.header;
    }

    IconElement& addIcon(int32_t bitmapId, int32_t x, int32_t y, uint32_t stateCount)
    {
        IconElement& icon = icons_.emplace_back();
        icon.header =
            ElementHeader{KindIcon, bitmapId, x, y, {}, nullptr, 0, nullptr, nullptr, 0x3, 0, 0};
        icon.stateCount = stateCount;
        children_.push_back(&icon.header);
        return icon;
    }

    // A box with red text and blue highlights on black, unless a test
    // changes the colours.
    StringElement& addText(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t maxLength,
                           uint32_t drawFlags)
    {
        StringElement& text = texts_.emplace_back();
        text.header =
            ElementHeader{KindString, kNoBitmap, x, y, {}, nullptr, 0, nullptr, nullptr, 0x6, 0, 0};
        text.boxWidth = width;
        text.boxHeight = height;
        text.textColour = kRedWord;
        text.backColour = kBlackWord;
        text.highlightColour = kBlueWord;
        std::memcpy(text.fontFace, kFontFace, sizeof kFontFace);
        text.drawFlags = drawFlags;
        text.maxLength = maxLength;
        children_.push_back(&text.header);
        return text;
    }

    // Installs the tree as the element-list install does; children numbered from 1.
    host::LoadedGauge& install()
    {
        children_.push_back(nullptr);
        root_.header.children = children_.data();
        gauge.bitmapSizes = bitmaps.imageRecords();
        gauge.installElements(&root_.header);
        return gauge;
    }

    void setText(size_t child, const std::string& text)
    {
        std::vector<char>& buffer = gauge.element(child).text;
        ASSERT_LT(text.size(), buffer.size());
        std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
    }

    RgbImage render(uint32_t selection = 0)
    {
        RgbImage picture;
        std::string error;
        EXPECT_TRUE(renderGauge(gauge, bitmaps, selection, picture, error)) << error;
        return picture;
    }

    BitmapLibrary bitmaps;
    host::LoadedGauge gauge;

private:
    StaticImageElement root_{};
    std::deque<StaticImageElement> images_;
    std::deque<IconElement> icons_;
    std::deque<StringElement> texts_;
    std::vector<ElementHeader*> children_;
};
