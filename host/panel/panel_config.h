// A panel.cfg as the simulator of this version reads it: the window titles,
// each [WindowNN] with its background, size, anchor and gauges, the 8-bit
// colours and the 3D view's place. Reading checks every line; a mistake is
// a message "FILE:LINE: what is wrong", and the panel keeps every line that
// was good, so that it still draws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host::panel {

// Limits of what a panel may hold, as the simulator's panel system takes it.
constexpr int kMostWindows = 100;        // [Window00] to [Window99]
constexpr int kMostGaugesAWindow = 100;  // gauge00 to gauge99
constexpr int kEightBitColours = 32;     // color00 to color31
constexpr int kViewSpaceWidth = 8192;    // [Default View] X and SIZE_X
constexpr int kViewSpaceHeight = 6144;   // Y and SIZE_Y
constexpr size_t kMostPanelBytes = 1 << 20;
constexpr int32_t kMostPanelUnits = 32767;  // size_mm, a gauge's x, y, width and height

// Where a window sits on the screen: the position= code, 0 to 8, reading
// like a keypad seen from above: top row left, centre, right; then the
// middle row; then the bottom row.
enum class Anchor : int {
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Left = 3,
    Centre = 4,
    Right = 5,
    BottomLeft = 6,
    Bottom = 7,
    BottomRight = 8,
};

struct GaugePlacement {
    int line;          // the gaugeNN line, for messages and clicks
    int number;        // NN
    std::string name;  // the gauge file's stem: "Zeltra.MCP"
    int32_t x;         // in the window's panel units
    int32_t y;
    std::optional<int32_t> width;   // absent: the gauge's default size
    std::optional<int32_t> height;  // absent: by the gauge background's aspect
};

struct PanelWindow {
    int line;                            // the [WindowNN] line
    int number;                          // NN
    std::string title;                   // [Window Titles] windowNN=, or "" when none
    std::string background;              // file=: the bitmap beside panel.cfg, or "" for none
    int32_t sizeUnits = 0;               // size_mm= first value: the window's width in panel units
    std::optional<int32_t> heightUnits;  // size_mm=W,H second value, when given
    double sizeRatio = 1.0;              // window_size_ratio=
    Anchor anchor = Anchor::TopLeft;     // position=
    bool visible = true;                 // visible=
    int ident = 0;                       // ident=
    std::vector<GaugePlacement> gauges;  // in the order of their numbers
};

struct Rgb8 {
    uint8_t red, green, blue;
};

struct DefaultView {
    int x = 0, y = 0, width = kViewSpaceWidth, height = kViewSpaceHeight;
};

struct PanelConfig {
    std::string folder;                 // where panel.cfg is: backgrounds are read from here
    std::vector<PanelWindow> windows;   // in the order of their numbers
    std::vector<Rgb8> eightBitColours;  // color00 up to the highest given, one missing 0,0,0
    std::optional<DefaultView> defaultView;
    std::vector<std::string> messages;  // "panel.cfg:12: ..." each
};

// Reads the text of a panel.cfg; fileName names it in messages, folder is
// kept for the backgrounds. Never fails: what cannot be read is a message.
PanelConfig readPanelConfig(const std::string& text, const std::string& fileName,
                            const std::string& folder);

// Reads the file itself (a regular file, at most kMostPanelBytes); false
// with error set when it cannot be read at all.
bool readPanelConfigFile(const std::string& path, PanelConfig& panel, std::string& error);

}  // namespace host::panel
