// The reader of a panel.cfg: each line to its section, the window titles,
// the 8-bit colours and the 3D view here, a window's keys in
// panel_window.cpp; then what only the whole panel tells: the titles'
// windows and each gauge file placed once.
#include "host/panel/panel_config.h"

#include "host/panel/panel_lines.h"
#include "host/panel/panel_reading.h"
#include "host/system/file_access.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace host::panel {

// Notes are kept in the order they are found, which need not be line order: some can be told only
// when a section or the whole panel ends.
void PanelNotes::add(int line, const std::string& text, const std::string& what)
{
    notes_.push_back({line, text + ": " + what});
}

std::vector<std::string> PanelNotes::inLineOrder(const std::string& fileName) const
{
    std::vector<Note> sorted = notes_;
    // Stable, so that several notes on one line keep the order they were added in. The sort works
    // on a copy, which leaves the stored notes as they were.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Note& a, const Note& b) { return a.line < b.line; });
    std::vector<std::string> messages;
    for (const Note& note : sorted) {
        messages.push_back(fileName + ":" + std::to_string(note.line) + ": " + note.text);
    }
    return messages;
}

bool KeyClaims::claim(const PanelLine& line, PanelNotes& notes)
{
    // emplace leaves an existing entry alone, so the first line's number stays for the message.
    // The key is in lower case: SIZE_X and size_x are one key. A claim is made on the name only,
    // so where the value is refused afterwards, a later line with the same key still does not
    // replace it.
    auto [first, fresh] = firstLines_.emplace(lowerCase(line.name), line.number);
    if (!fresh) {
        notes.add(line, "given again in this section; this version reads the first, at line " +
                            std::to_string(first->second));
    }
    return fresh;
}

namespace {

constexpr std::string_view kWindowSection = "window";
constexpr std::string_view kTitleKey = "window";
constexpr std::string_view kColourKey = "color";

// A title waits here until all lines are read, because its window's section may come after [Window
// Titles].
struct TitleReading {
    int line;
    int number;
    std::string title;
    std::string text;
};

// Colours not given below the highest one read as 0,0,0, so that
// eightBitColours stays indexed by NN; one message at the section lists
// those with no line at all (a line refused has its own).
struct ColourReading {
    int line = 0;
    std::string text;
    KeyClaims keys;
    std::array<std::optional<Rgb8>, kEightBitColours> colours;
    // Set for a colour whose line was claimed, even if its value was then refused; this is how
    // finishColours tells a refused colour from one with no line.
    std::array<bool, kEightBitColours> named = {};
};

// [Default View]'s keys: the corner from 0, the size from 1, each within the view space.
struct ViewKey {
    std::string_view name;  // as the simulator writes it
    int least, most;
};
// finishView depends on this order: the corner before the size, each size two places after its
// corner, and the horizontal keys at even places.
constexpr ViewKey kViewKeys[] = {
    {"X", 0, kViewSpaceWidth - 1},
    {"Y", 0, kViewSpaceHeight - 1},
    {"SIZE_X", 1, kViewSpaceWidth},
    {"SIZE_Y", 1, kViewSpaceHeight},
};
constexpr size_t kViewKeyCount = std::size(kViewKeys);

struct ViewReading {
    int line = 0;
    std::string text;
    KeyClaims keys;
    std::array<std::optional<int>, kViewKeyCount> values;
    // 0 means that the key had no line. A line number here with no entry in values means that the
    // line's value was refused.
    std::array<int, kViewKeyCount> lines = {};
    std::array<std::string, kViewKeyCount> texts;
};

// Goes through the lines once, with state_ telling which section a key belongs to. Colours and the
// view reach panel_ when their section closes; windows are held back until finishPanel, since
// titles and gauge placements can only be settled across the whole panel.
class PanelReader {
public:
    explicit PanelReader(PanelConfig& panel) : panel_(panel) {}

    void read(const std::vector<PanelLine>& lines)
    {
        for (const PanelLine& line : lines) {
            // Headings are tested before the state, since a heading is what ends a skipped
            // section.
            if (line.kind == PanelLine::Kind::Section) {
                openSection(line);
            } else if (state_ == State::Skipped) {
                continue;  // its section's one message says so
            } else if (line.kind == PanelLine::Kind::Unreadable) {
                notes_.add(line,
                           "not a section, a key=value line or a comment; the line is skipped");
            } else {
                readKey(line);
            }
        }
        // The last section has no heading after it to close it, so it is closed here, before
        // finishPanel takes the windows over.
        closeSection();
        finishPanel();
    }

    const PanelNotes& notes() const { return notes_; }

private:
    enum class State { BeforeAnySection, Skipped, Titles, Window, Colours, View };

    void openSection(const PanelLine& line)
    {
        // Besides finishing the previous section this leaves state_ at Skipped, so each early
        // return below makes the new section's lines pass unread.
        closeSection();
        std::string name = lowerCase(line.name);
        State state = State::Skipped;
        std::optional<int> windowNumber;
        // The exact names come first: "window titles" also starts with "window" and would
        // otherwise be refused as a badly numbered window.
        if (name == "window titles") {
            state = State::Titles;
        } else if (name == "8 bit colors") {
            state = State::Colours;
        } else if (name == "default view") {
            state = State::View;
        } else if (name.starts_with(kWindowSection)) {
            static_assert(kMostWindows == 100, "[Window00] to [Window99]: two digits");
            // What follows the prefix must be the number: "window05" leaves "05", which gives 5.
            windowNumber = twoDigitNumber(std::string_view(name).substr(kWindowSection.size()));
            if (!windowNumber) {
                notes_.add(line,
                           "a window's section is [WindowNN], NN two digits 00 to 99; its lines "
                           "are skipped");
                return;
            }
            state = State::Window;
        } else {
            notes_.add(line, "this version does not read this section; its lines are skipped");
            return;
        }
        // Only sections that can be read get this far, so an unknown heading given twice gets the
        // unknown-section message both times. The name is in lower case, so [WINDOW05] repeats
        // [Window05].
        auto [first, fresh] = sectionLines_.emplace(name, line.number);
        if (!fresh) {
            notes_.add(line, "given again; this version reads the first, at line " +
                                 std::to_string(first->second) + ", and skips these lines");
            return;
        }
        state_ = state;
        if (state == State::Window) {
            // The new entry stays windows_.back() while its section is open; readKey and
            // closeSection reach the current window that way.
            WindowReading& reading = windows_.emplace_back();
            reading.window.line = line.number;
            reading.window.number = *windowNumber;
            reading.text = line.text;
        } else if (state == State::Colours) {
            colours_.line = line.number;
            colours_.text = line.text;
        } else if (state == State::View) {
            view_.line = line.number;
            view_.text = line.text;
        }
    }

    void closeSection()
    {
        if (state_ == State::Window) {
            finishWindow(windows_.back(), notes_);
        } else if (state_ == State::Colours) {
            finishColours();
        } else if (state_ == State::View) {
            finishView();
        }
        // Keeps a section from being finished twice: a heading that is refused leaves Skipped, and
        // the next call then has nothing to finish.
        state_ = State::Skipped;
    }

    void readKey(const PanelLine& line)
    {
        switch (state_) {
        // Only lines ahead of the first heading come here, and each gets its own message, unlike
        // the lines of a skipped section.
        case State::BeforeAnySection:
            notes_.add(line,
                       "before any section; this version reads keys only in a section, and "
                       "skips the line");
            break;
        case State::Titles:
            readTitle(line);
            break;
        case State::Window:
            readWindowKey(line, windows_.back(), identLines_, notes_);
            break;
        case State::Colours:
            readColour(line);
            break;
        case State::View:
            readViewKey(line);
            break;
        // read() passes over these lines before it calls this.
        case State::Skipped:
            break;
        }
    }

    void readTitle(const PanelLine& line)
    {
        // "window05" gives 5, which finishPanel later matches to the number of [Window05].
        std::optional<int> number = numberAfter(lowerCase(line.name), kTitleKey);
        if (!number) {
            notes_.add(line,
                       "[Window Titles] takes windowNN=title, NN two digits 00 to 99; the line is "
                       "skipped");
            return;
        }
        if (titleKeys_.claim(line, notes_)) {
            titles_.push_back({line.number, *number, line.value, line.text});
        }
    }

    void readColour(const PanelLine& line)
    {
        std::optional<int> number = numberAfter(lowerCase(line.name), kColourKey);
        // Two digits can reach 99, so the upper limit is tested before the number is used as an
        // index into the colour arrays.
        if (!number || *number >= kEightBitColours) {
            notes_.add(line, "[8 Bit Colors] takes color00 to color31; the line is skipped");
            return;
        }
        if (!colours_.keys.claim(line, notes_)) {
            return;
        }
        // Marked before the value is read, so a refused colour is not reported a second time as
        // missing.
        colours_.named[*number] = true;
        std::vector<std::string> fields = splitFields(line.value);
        std::array<std::optional<int64_t>, 3> parts;
        // Stops at the shorter of the two, so "1,2" leaves the third part empty and a fourth field
        // is never read; the test on the field count refuses both.
        for (size_t part = 0; part < parts.size() && part < fields.size(); ++part) {
            parts[part] = wholeNumberIn(fields[part], 0, 255);
        }
        if (fields.size() != 3 || !parts[0] || !parts[1] || !parts[2]) {
            notes_.add(line,
                       "a colour takes r,g,b, each a whole number 0 to 255; the line is skipped");
            return;
        }
        colours_.colours[*number] =
            Rgb8{static_cast<uint8_t>(*parts[0]), static_cast<uint8_t>(*parts[1]),
                 static_cast<uint8_t>(*parts[2])};
    }

    void finishColours()
    {
        // Finds the highest colour with an accepted value, which sets the length of the list. With
        // color00 and color03 accepted, color02 refused and color01 not given, it is 3: four
        // entries are stored, 1 and 2 as 0,0,0, and the message names color01 only. With no
        // accepted colour it ends at -1, and neither an entry nor a message is made.
        int highest = kEightBitColours - 1;
        while (highest >= 0 && !colours_.colours[highest]) {
            --highest;
        }
        std::string missing;
        for (int number = 0; number <= highest; ++number) {
            if (!colours_.named[number]) {
                missing += (missing.empty() ? "color" : ", color") + twoDigitText(number);
            }
            panel_.eightBitColours.push_back(colours_.colours[number].value_or(Rgb8{0, 0, 0}));
        }
        if (!missing.empty()) {
            notes_.add(colours_.line, colours_.text,
                       "no " + missing + " below color" + twoDigitText(highest) +
                           "; this version reads each as 0,0,0");
        }
    }

    void readViewKey(const PanelLine& line)
    {
        std::string key = lowerCase(line.name);
        size_t index = 0;
        // An unknown key ends with index at kViewKeyCount and is refused before it can claim a
        // name or index the arrays.
        while (index < kViewKeyCount && key != lowerCase(kViewKeys[index].name)) {
            ++index;
        }
        if (index == kViewKeyCount) {
            notes_.add(line, "this version reads X, Y, SIZE_X and SIZE_Y in [Default View], not " +
                                 line.name + "; the line is skipped");
            return;
        }
        if (!view_.keys.claim(line, notes_)) {
            return;
        }
        // The line and its text are stored before the value is tested, because a refused value is
        // reported only in finishView: what a size falls back to depends on its corner, which may
        // stand on a later line.
        view_.lines[index] = line.number;
        view_.texts[index] = line.text;
        const ViewKey& known = kViewKeys[index];
        if (std::optional<int64_t> value = wholeNumberIn(line.value, known.least, known.most)) {
            view_.values[index] = static_cast<int>(*value);
        }
    }

    // A corner missing or refused reads as 0, a size as what its corner
    // leaves of the view space; a size that reaches beyond the view space
    // is cut to what is left. Told here, once the corner is known.
    void finishView()
    {
        DefaultView view;
        // In the order of kViewKeys, so values[index - 2] is the corner of a size. The loop runs
        // upwards, and both corners are settled before a size uses them.
        int* values[kViewKeyCount] = {&view.x, &view.y, &view.width, &view.height};
        for (size_t index = 0; index < kViewKeyCount; ++index) {
            const std::string name(kViewKeys[index].name);
            bool isSize = index >= 2;
            int space = index % 2 == 0 ? kViewSpaceWidth : kViewSpaceHeight;
            // In a space 1000 wide, X=200 would leave 800 for SIZE_X: a missing or refused size
            // reads as 800, and SIZE_X=900 would reach 1100 and be cut to 800 too. An accepted
            // corner is at most the space less 1, so at least 1 is left for the size.
            int fallback = isSize ? space - *values[index - 2] : 0;
            std::string reads = "; this version reads " + name + "=" + std::to_string(fallback);
            *values[index] = fallback;
            // The fallback is already stored at this point. Three cases keep it, each with its own
            // message: no line for the key, a refused value, and a size too large for its corner.
            // Only the last branch replaces it.
            if (!view_.values[index] && view_.lines[index] == 0) {
                notes_.add(view_.line, view_.text, "no " + name + reads);
            } else if (!view_.values[index]) {
                notes_.add(view_.lines[index], view_.texts[index],
                           name + " takes a whole number " +
                               std::to_string(kViewKeys[index].least) + " to " +
                               std::to_string(kViewKeys[index].most) + reads);
            } else if (isSize && *view_.values[index] > fallback) {
                notes_.add(view_.lines[index], view_.texts[index],
                           std::string(kViewKeys[index - 2].name) + " + " + name + " is " +
                               std::to_string(*values[index - 2] + *view_.values[index]) +
                               ", beyond the view space's " + std::to_string(space) + reads);
            } else {
                *values[index] = *view_.values[index];
            }
        }
        // Reached only when a [Default View] section was opened; without one the panel's view
        // stays as it began.
        panel_.defaultView = view;
    }

    // Titles and placements are settled first, while windows_ still holds everything; the loop
    // after them moves gauges and windows out, and windows_ is not usable after that.
    void finishPanel()
    {
        for (const TitleReading& title : titles_) {
            auto window = std::find_if(windows_.begin(), windows_.end(), [&](const auto& reading) {
                return reading.window.number == title.number;
            });
            if (window == windows_.end()) {
                notes_.add(title.line, title.text,
                           "there is no [Window" + twoDigitText(title.number) +
                               "]; the title is not used");
            } else {
                window->window.title = title.title;
            }
        }
        placeEachGaugeFileOnce();
        for (WindowReading& reading : windows_) {
            // Stable, so gauges with the same number keep the order they were stored in.
            std::stable_sort(reading.gauges.begin(), reading.gauges.end(),
                             [](const GaugeReading& a, const GaugeReading& b) {
                                 return a.placement.number < b.placement.number;
                             });
            for (GaugeReading& gauge : reading.gauges) {
                // A gauge dropped as a repeat is left out, and the others keep their own numbers,
                // so the numbers may have a gap.
                if (gauge.kept) {
                    reading.window.gauges.push_back(std::move(gauge.placement));
                }
            }
            panel_.windows.push_back(std::move(reading.window));
        }
        // A repeated window heading was refused in openSection, so no two windows tie here and a
        // plain sort is enough.
        std::sort(panel_.windows.begin(), panel_.windows.end(),
                  [](const PanelWindow& a, const PanelWindow& b) { return a.number < b.number; });
    }

    // The simulator loads a gauge file once in its process, and the file
    // gives its one gauge once: the first placement in the file's line
    // order keeps it. Names compare as Windows compares file names.
    void placeEachGaugeFileOnce()
    {
        // Pointers, so that gauges of different windows can be ordered by line without leaving
        // their windows. They hold because no gauge is added or removed while they are in use.
        std::vector<GaugeReading*> placed;
        for (WindowReading& reading : windows_) {
            for (GaugeReading& gauge : reading.gauges) {
                placed.push_back(&gauge);
            }
        }
        std::sort(placed.begin(), placed.end(), [](const GaugeReading* a, const GaugeReading* b) {
            return a->placement.line < b->placement.line;
        });
        std::map<std::string, int> firstLines;
        for (GaugeReading* gauge : placed) {
            auto [first, fresh] =
                firstLines.emplace(lowerCase(gauge->placement.name), gauge->placement.line);
            if (!fresh) {
                notes_.add(gauge->placement.line, gauge->text,
                           gauge->placement.name + " is placed already, at line " +
                               std::to_string(first->second) +
                               "; a gauge file gives one gauge in the process, and a second "
                               "one needs a copy of the file under another name; this one is "
                               "not placed");
                gauge->kept = false;
            }
        }
    }

    // The caller's object, filled in place, so it has to outlive the reader.
    PanelConfig& panel_;
    PanelNotes notes_;
    State state_ = State::BeforeAnySection;
    std::map<std::string, int> sectionLines_;  // each section's name in lower case, its line
    KeyClaims titleKeys_;
    std::vector<TitleReading> titles_;
    std::vector<WindowReading> windows_;  // in line order until the panel is read
    // One for the whole panel: the same object goes to readWindowKey for every window.
    IdentLines identLines_;
    ColourReading colours_;
    ViewReading view_;
};

}  // namespace

// Has no failure result: whatever cannot be read becomes a message, and the rest of the panel is
// still returned.
PanelConfig readPanelConfig(const std::string& text, const std::string& fileName,
                            const std::string& folder)
{
    PanelConfig panel;
    panel.folder = folder;
    PanelReader reader(panel);
    reader.read(splitPanelLines(text));
    // Taken after read() has returned, since finishPanel still adds notes at its end.
    panel.messages = reader.notes().inLineOrder(fileName);
    return panel;
}

// On false, panel is left as the caller had it; only the file read can fail.
bool readPanelConfigFile(const std::string& path, PanelConfig& panel, std::string& error)
{
    std::string text;
    if (!readRegularFile(path, kMostPanelBytes, text, error)) {
        return false;
    }
    // A bare file name has an empty parent path, so "panel.cfg" gives "." as its folder. The
    // messages start with the path as it was passed in.
    std::string folder = std::filesystem::path(path).parent_path().string();
    panel = readPanelConfig(text, path, folder.empty() ? "." : folder);
    return true;
}

}  // namespace host::panel
