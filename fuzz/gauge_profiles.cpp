#include "fuzz/gauge_profiles.h"

#include <cstring>

namespace {

// ---- The mode control panel ------------------------------------------------------------
// Mouse records by their number in the panel's list.
constexpr size_t kMcpSpdButton = 27;

// The block as install leaves it on a fresh machine: the load settings.
constexpr uint8_t kMcpLoadBlock[kBlockSize] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    'M', 'a', 'p', 'M', 'o', 'd', 'e', '=', '0', 0,
    'I', 't', 'e', 'm', '=', '0', 'x', '1', 'E', 0,
    'R', 'a', 'n', 'g', 'e', '=', '3', '2', '0', 0,
};

// SPD sets the speed window back to airspeed; an update with every variable
// 0 clears the four lamp interlocks; the block's load texts become the EFIS
// settings and texts at the same update.
void resetMcp(FuzzBench& bench)
{
    bench.setAllVariables(0);
    bench.writeBlock(0, kMcpLoadBlock, kBlockSize);
    bench.clickRecord(kMcpSpdButton);
    bench.update();
}

bool onlyOf(const char* text, const char* allowed)
{
    return strspn(text, allowed) == strlen(text);
}

// Elements by their number in the host's list.
constexpr size_t kMcpVerticalSpeedWindow = 7;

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
    if (field[kFieldLength - 1] != 0) {
        return false;
    }
    switch (offset) {
    case 10:
        return field[8] >= '0' && field[8] <= '2';
    case 20:
        return isUpperHex(field[7]) && isUpperHex(field[8]);
    case 30:
        return isDigit(field[6]) && isDigit(field[7]) && isDigit(field[8]) &&
               memcmp(field + 6, "000", 3) != 0;
    default:
        return false;
    }
}

// ---- The radio control display unit -----------------------------------------------------
// Mouse records by their number in the unit's list: the parent is record 1,
// so a key's record is its number among the children plus one.
constexpr size_t kCduNav1RightKey = 7;
constexpr size_t kCduNav2RightKey = 17;
constexpr size_t kCduAdfRightKey = 26;
constexpr size_t kCduComRightKey = 35;
constexpr size_t kCduChronometerKey = 51;
constexpr size_t kCduTransferKey = 58;
constexpr size_t kCduClearKey = 59;

// Elements by their number in the host's list.
constexpr size_t kCduAdfActive = 9;
constexpr size_t kCduAdfStandby = 10;
constexpr size_t kCduSimulationRate = 18;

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
void resetCdu(FuzzBench& bench)
{
    bench.setAllVariables(0);
    bench.update();
    bench.clickRecord(kCduChronometerKey);
    for (size_t rightKey : {kCduNav1RightKey, kCduNav2RightKey, kCduAdfRightKey, kCduComRightKey}) {
        bench.clickRecord(rightKey);
        bench.clickRecord(kCduTransferKey);
    }
    bench.clickRecord(kCduClearKey);
}

}  // namespace

//                                 name          module             block  reset     texts           fields
const GaugeProfile kMcpProfile = {"Zeltra.MCP", ZELTRA_MCP_MODULE, true,  resetMcp, mcpTextIsValid, mcpFieldIsValid};
const GaugeProfile kCduProfile = {"Zeltra.FMC", ZELTRA_FMC_MODULE, false, resetCdu, cduTextIsValid, nullptr};
