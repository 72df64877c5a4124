/*
 * Turns a gauge's string element into a TextBox and holds the layout arithmetic that needs no
 * particular font engine. The renderer supplies its font's measurements, through a callback when
 * the size is sought and as plain numbers when the line is placed.
 */
#include "host/render/text_box.h"

#include "host/render/text_highlight.h"

#include <algorithm>
#include <cstring>

TextBox scaledTextBox(TextBox box, const GaugeScale& scale)
{
    DrawnBox drawn = drawnBox(scale, box.x, box.y, box.width, box.height);
    box.x = drawn.x;
    box.y = drawn.y;
    box.width = drawn.width;
    box.height = drawn.height;
    return box;
}

TextBox textBoxOf(const host::ElementState& state, uint32_t simulatorSelection)
{
    // The cast is unchecked: the state must belong to a string element.
    const auto& element = *reinterpret_cast<const StringElement*>(state.element);
    std::string text(state.text.data(), strnlen(state.text.data(), state.text.size()));
    // The flags are counted from the text as cut at its terminator, so they match it character for
    // character.
    std::vector<bool> highlighted = highlightedCharacters(element, text.size(), simulatorSelection);
    return TextBox{
        element.header.x,
        element.header.y,
        element.boxWidth,
        element.boxHeight,
        element.maxLength,
        element.drawFlags,
        std::move(text),
        std::move(highlighted),
        colourFromWord(element.textColour),
        colourFromWord(element.backColour),
        colourFromWord(element.highlightColour),
        std::string(element.fontFace, strnlen(element.fontFace, sizeof element.fontFace)),
        static_cast<int32_t>(element.fontWeight),
        static_cast<uint8_t>(element.charset)};
}

int fittedPixelSize(int32_t width, int32_t height, size_t capacity,
                    const std::function<FontMetrics(int pixelSize)>& metricsAt)
{
    // Each size tried costs a font: a box of absurd height from a damaged
    // module starts from the largest size a gauge could show.
    int size = std::clamp(height, 1, kLargestTextSize);
    // Tries sizes downwards and stops at the first that fits. Size 1 is returned without being
    // measured, so it is also the answer when nothing fits. The product is taken in 64 bits so
    // that a huge capacity does not overflow 32.
    for (; size > 1; --size) {
        FontMetrics metrics = metricsAt(size);
        if (metrics.ascent + metrics.descent <= height &&
            int64_t{metrics.digitAdvance} * int64_t(capacity) <= width) {
            break;
        }
    }
    return size;
}

// Centring wins when both horizontal bits are set. Text wider than its box starts left of it: 50
// pixels centred in 40 start at x - 5. With y 10, height 20, ascent 12 and descent 4, vertical
// centring gives top 12 and baseline 24.
TextPlacement placeText(const TextBox& box, int32_t textWidth, const FontMetrics& metrics)
{
    int32_t cell = metrics.ascent + metrics.descent;
    int32_t left = box.x;
    if (box.format & TextCentre) {
        left += (box.width - textWidth) / 2;
    } else if (box.format & TextRight) {
        left += box.width - textWidth;
    }
    int32_t top = box.y;
    if ((box.format & TextSingleLine) && (box.format & TextVerticalCentre)) {
        top += (box.height - cell) / 2;
    } else if ((box.format & TextSingleLine) && (box.format & TextBottom)) {
        top += box.height - cell;
    }
    return TextPlacement{left, top + metrics.ascent};
}
