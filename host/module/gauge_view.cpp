// What the host knows of a gauge it drew and refreshed: the size it is drawn
// at, the variables it watches, the texts, states and highlights it shows.
#include "host/module/panel_host.h"

#include "host/common/bounded_log.h"

#include <algorithm>
#include <cstring>

namespace host {

void LoadedGauge::setDrawnSize(DrawnSize size)
{
    // Compared before the store, because drawnSize() answers from drawnSize_ once that is set.
    bool changed = drawnSize() != size;
    drawnSize_ = size;
    if (!elements_.empty()) {
        // Element 0 is the root. Where installElements gave the gauge a pointer to this image
        // record, the gauge sees the new size at once, so it has to be written before generate(0)
        // runs.
        elements_[0].image.width = size.width;
        elements_[0].image.height = size.height;
    }
    if (changed && installed_) {
        generate(0);
    }
}

DrawnSize LoadedGauge::drawnSize() const
{
    if (drawnSize_) {
        return *drawnSize_;
    }
    // root() needs the gauge header, so before a successful load the answer is 0 by 0, as it is
    // for a root bitmap of unknown size.
    auto own = header_ != nullptr ? bitmapSizes.find(root().bitmapId) : bitmapSizes.end();
    return own != bitmapSizes.end() ? DrawnSize{own->second.width, own->second.height}
                                    : DrawnSize{0, 0};
}

std::vector<uint32_t> LoadedGauge::watchedTokens() const
{
    std::vector<uint32_t> tokens;
    auto watch = [&tokens](const SourceVariable& source) {
        // Token 0 marks a source that is not in use. A token shared by several elements is listed
        // once, at the place of its first use.
        if (source.token != 0 &&
            std::find(tokens.begin(), tokens.end(), source.token) == tokens.end()) {
            tokens.push_back(source.token);
        }
    };
    for (const ElementState& state : elements_) {
        if (state.element->kind == KindString) {
            for (const SourceVariable& source :
                 reinterpret_cast<const StringElement*>(state.element)->sources) {
                watch(source);
            }
        } else if (state.element->kind == KindIcon) {
            watch(reinterpret_cast<const IconElement*>(state.element)->source);
        }
    }
    return tokens;
}

std::string LoadedGauge::text(size_t number) const
{
    const ElementState& state = elements_.at(number);
    // strnlen stops at the buffer's end, since a callback may have left the text without a
    // terminator.
    return std::string(state.text.data(), strnlen(state.text.data(), state.text.size()));
}

uint32_t LoadedGauge::iconState(size_t number) const
{
    return elements_.at(number).iconState;
}

Highlight LoadedGauge::highlight(size_t number, uint32_t simulatorSelection) const
{
    const ElementState& state = elements_.at(number);
    if (state.element->kind != KindString) {
        return kNoHighlight;
    }
    const auto& element = *reinterpret_cast<const StringElement*>(state.element);
    if (element.selectionList != nullptr) {
        // The list ends at selectionId 0, so a simulator selection of 0 matches no entry. Without
        // a match the element's own pair decides below.
        for (const SelectionEntry* entry = element.selectionList; entry->selectionId != 0;
             ++entry) {
            if (entry->selectionId == simulatorSelection) {
                return Highlight{static_cast<int>(entry->firstChar),
                                 static_cast<int>(entry->lastChar)};
            }
        }
    }
    // The element's own pair counts only after refreshString has seen a callback change it; values
    // that merely stood in the gauge's data do not highlight anything.
    if (!state.highlightWritten) {
        return kNoHighlight;
    }
    Highlight own{element.highlightFirst, element.highlightLast};
    return own.any() ? own : kNoHighlight;
}

}  // namespace host
