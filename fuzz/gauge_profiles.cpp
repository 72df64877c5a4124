#include "fuzz/gauge_profiles.h"

#include "cdu/cdu_names.h"
#include "host/module/name_table.h"
#include "mcp/mcp_names.h"
#include "mcp/nd_link_block.h"

#include <cstring>

namespace {

using host::named;

// ---- The mode control panel ------------------------------------------------------------
constexpr size_t kMcpSpdButton = named(kMcpAreaNames, "spd");

// SPD sets the speed window back to airspeed; an update with every variable
// 0 clears the four lamp interlocks; the block's load texts become the EFIS
// settings and texts at the same update.
void resetMcp(FuzzHarness& harness)
{
    harness.setAllVariables(0);
    harness.writeBlock(0, reinterpret_cast<const uint8_t*>(&kMcpLoadBlock), kNdLinkBlockSize);
    harness.clickRecord(kMcpSpdButton);
    harness.update();
}

bool onlyOf(const char* text, const char* allowed)
{
    return strspn(text, allowed) == strlen(text);
}

constexpr size_t kMcpVerticalSpeedWindow = named(kMcpElementNames, "vs-window");

// Every window prints its value padded to the window's width, or the
// window's dashes: exactly maxLength characters. The one shorter text is the
// vertical speed's "-999" for a value between -1000 and -999, which its
// rule prints with "%04d" where the sign takes one of the four places.
bool mcpTextIsValid(size_t element, const char* text, uint32_t maxLength)
{
    bool fills = strlen(text) == maxLength ||
                 (element == kMcpVerticalSpeedWindow && strcmp(text, "-999") == 0);
    return fills && onlyOf(text, "0123456789-. ");
}

bool isUpperHex(uint8_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

bool isDigit(uint8_t c)
{
    return c >= '0' && c <= '9';
}

// Whatever the prefix bytes hold (a change keeps them as the field held
// them), the value stands at its fixed place (the characters after
// "MapMode=", "Item=0x" and "Range="), is one a handler can set (a map mode
// 0 to 2, two hex digits, a range of three digits other than 000: off-step
// ranges the display wrote are doubled and halved as they stand, up to 999),
// and the tenth byte ends the text.
bool mcpFieldIsValid(uint32_t offset, const uint8_t* field)
{
    if (field[kNdLinkFieldLength - 1] != 0) {
        return false;
    }
    switch (offset) {
    case FieldMapMode:
        return field[8] >= '0' && field[8] <= '2';
    case FieldItems:
        return isUpperHex(field[7]) && isUpperHex(field[8]);
    case FieldRange:
        return isDigit(field[6]) && isDigit(field[7]) && isDigit(field[8]) &&
               memcmp(field + 6, "000", 3) != 0;
    default:
        return false;
    }
}

// ---- The radio control display unit -----------------------------------------------------
constexpr size_t kCduNav1RightKey = named(kCduAreaNames, "nav1-right-key");
constexpr size_t kCduNav2RightKey = named(kCduAreaNames, "nav2-right-key");
constexpr size_t kCduAdfRightKey = named(kCduAreaNames, "adf-right-key");
constexpr size_t kCduComRightKey = named(kCduAreaNames, "com-right-key");
constexpr size_t kCduChronometerKey = named(kCduAreaNames, "chrono-right-key");
constexpr size_t kCduTransferKey = named(kCduAreaNames, "transfer");
constexpr size_t kCduClearKey = named(kCduAreaNames, "clear");

constexpr size_t kCduAdfActive = named(kCduElementNames, "adf-active");
constexpr size_t kCduAdfStandby = named(kCduElementNames, "adf-standby");
constexpr size_t kCduSimulationRate = named(kCduElementNames, "sim-rate");

// Labels, frequencies (BCD printed in hexadecimal, so a word that is not BCD
// shows letters), codes, times: upper-case letters, digits, points, colons
// and spaces. Every line fills its width but the ADF lines in their normal
// form (a space and three digits) and the simulation rate, whose form
// depends on its size.
bool cduTextIsValid(size_t element, const char* text, uint32_t maxLength)
{
    size_t length = strlen(text);
    bool lengthFits = element == kCduAdfActive || element == kCduAdfStandby
                          ? length == 4 || length == 6
                      : element == kCduSimulationRate ? length >= 1 && length <= maxLength
                                                      : length == maxLength;
    return lengthFits && onlyOf(text, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.: ");
}

// With every active frequency 0 (the transfer key reads the active lines'
// source variables, which the host fills at an update), a transfer leaves
// the radio's standby words 0, as at load; the clear key returns the
// selection to none and makes every standby line rewrite at its next
// refresh, as its first refresh after load does; the chronometer reset,
// after the update, restarts the count.
void resetCdu(FuzzHarness& harness)
{
    harness.setAllVariables(0);
    harness.update();
    harness.clickRecord(kCduChronometerKey);
    for (size_t rightKey : {kCduNav1RightKey, kCduNav2RightKey, kCduAdfRightKey, kCduComRightKey}) {
        harness.clickRecord(rightKey);
        harness.clickRecord(kCduTransferKey);
    }
    harness.clickRecord(kCduClearKey);
}

}  // namespace

// clang-format off
//                                 name          module             reset     texts           fields
const GaugeProfile kMcpProfile = {"Zeltra.MCP", ZELTRA_MCP_MODULE, resetMcp, mcpTextIsValid, mcpFieldIsValid};
const GaugeProfile kCduProfile = {"Zeltra.FMC", ZELTRA_FMC_MODULE, resetCdu, cduTextIsValid, nullptr};
// clang-format on
