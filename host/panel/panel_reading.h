// What the panel's reader keeps while it reads: the messages until they are
// put in line order, the keys each section has read, and a window with its
// gauge lines until the whole panel is read. The panel's reader alone uses
// these (panel_config.cpp the sections, panel_window.cpp a window's keys).
#pragma once

#include "host/panel/panel_config.h"
#include "host/panel/panel_lines.h"

#include <map>
#include <string>
#include <vector>

namespace host::panel {

// The messages, each at a line and beginning with what is left of that
// line; some are only known once a window, a section or the file is read.
class PanelNotes {
public:
    void add(int line, const std::string& text, const std::string& what);
    void add(const PanelLine& line, const std::string& what) { add(line.number, line.text, what); }
    // "FILE:LINE: ..." each, in line order; those of one line in the order told.
    std::vector<std::string> inLineOrder(const std::string& fileName) const;

private:
    struct Note {
        int line;
        std::string text;
    };
    std::vector<Note> notes_;
};

// The keys one section has read. The platform's INI reading finds the first
// of a key given twice, names compared in any case; a later one is told.
class KeyClaims {
public:
    // True for a key's first line; false, with a message, for a later one.
    bool claim(const PanelLine& line, PanelNotes& notes);

private:
    std::map<std::string, int> firstLines_;
};

struct GaugeReading {
    GaugePlacement placement;
    std::string text;  // the line, for messages told once the panel is read
    bool kept = true;
};

struct WindowReading {
    PanelWindow window;  // gauges empty until the panel is read
    std::string text;    // the section's line
    KeyClaims keys;
    bool sizeGiven = false;
    std::vector<GaugeReading> gauges;  // in line order
};

// The idents the windows have taken so far, each with its line.
using IdentLines = std::map<int, int>;

void readWindowKey(const PanelLine& line, WindowReading& reading, IdentLines& idents,
                   PanelNotes& notes);
// Once the window's keys are all read: its size given, each gauge inside it.
void finishWindow(WindowReading& reading, PanelNotes& notes);

}  // namespace host::panel
