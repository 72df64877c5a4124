// The link to the navigation display: the named block "NDPassData"
// (nd_link_block.h), shared without any lock. The panel writes all three
// fields at install and one field at each change, and reads all three back at
// every update, so whatever the other side writes becomes the panel's setting.
#include "mcp/efis_settings.h"
#include "mcp/mcp_routines.h"

#include <string.h>

namespace {

// Null while the panel has no mapping or no view of the block.
constinit SharedBlockHandle ndLinkMapping = nullptr;
constinit char* ndLinkView = nullptr;

// Copies one field of the block over its text. The bytes past the tenth stay
// 0, so the text ends inside its buffer whatever the block held.
void pullField(char* text, NdLinkField field)
{
    memcpy(text, ndLinkView + field, kNdLinkFieldLength);
}

}  // namespace

void ndLinkPush(const char* text, uint32_t offset)
{
    if (ndLinkView != nullptr) {
        memcpy(ndLinkView + offset, text, kNdLinkFieldLength);
    }
}

void ndLinkOpen()
{
    // An install that follows another without a kill keeps nothing open twice.
    ndLinkClose();
    ndLinkMapping = createSharedBlock(kNdLinkBlockName, kNdLinkBlockSize);
    if (ndLinkMapping == nullptr) {
        return;  // no link until the next install
    }
    ndLinkView = static_cast<char*>(mapSharedBlock(ndLinkMapping, kNdLinkBlockSize));
    // The block takes the panel's settings at every install, over whatever the
    // other side left in it.
    ndLinkPush(MapModeText, FieldMapMode);
    ndLinkPush(ItemText, FieldItems);
    ndLinkPush(RangeText, FieldRange);
}

void ndLinkPull()
{
    if (ndLinkView == nullptr) {
        return;
    }
    pullField(MapModeText, FieldMapMode);
    takeMapModeText();
    pullField(ItemText, FieldItems);
    takeItemText();
    pullField(RangeText, FieldRange);
    takeRangeText();
}

void ndLinkClose()
{
    if (ndLinkView != nullptr) {
        unmapSharedBlock(ndLinkView, kNdLinkBlockSize);
    }
    if (ndLinkMapping != nullptr) {
        closeSharedBlock(ndLinkMapping);
    }
    ndLinkView = nullptr;
    ndLinkMapping = nullptr;
}
