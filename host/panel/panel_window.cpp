// A [WindowNN] section's keys: its background, size, anchor, visibility,
// ident and gauge lines, each checked as this version of the simulator
// takes it.
#include "host/panel/panel_reading.h"

#include <limits>

namespace host::panel {

namespace {

// readRatio's message spells this limit out as 10, so the two have to change together.
constexpr double kMostSizeRatio = 10.0;
// This and kModuleEnding are in lower case because they are matched against text that has been
// through lowerCase.
constexpr std::string_view kGaugeKey = "gauge";
constexpr std::string_view kModuleEnding = ".gau";

const std::string kMostUnits = std::to_string(kMostPanelUnits);

// The gauge line in the form this version reads: the name given and the
// line's own numbers.
std::string gaugeLineNamed(const PanelLine& line, std::string_view name,
                           const std::vector<std::string>& fields)
{
    // The loop below starts at field 1, since field 0 is the name being replaced. The fields
    // Alt!Main, 10, 20 of a gauge00 line, with the name Alt, give "gauge00=Alt, 10, 20".
    std::string form = line.name + "=" + std::string(name);
    for (size_t field = 1; field < fields.size(); ++field) {
        form += ", " + fields[field];
    }
    return form;
}

// Why this version refuses a gauge's name, or "" when it takes it.
std::string refusedGaugeName(const PanelLine& line, const std::vector<std::string>& fields)
{
    // readGauge has made sure of at least three fields before this reads the first. The checks run
    // in order and the first that fails gives the only message.
    const std::string& name = fields[0];
    if (name.empty()) {
        return "a gauge line begins with the gauge file's name; the line is skipped";
    }
    if (size_t bang = name.find('!'); bang != name.npos) {
        return "this version reads one gauge a file, named by the file's stem, not file!gauge: " +
               gaugeLineNamed(line, trimmed(name.substr(0, bang)), fields) +
               "; the line is skipped";
    }
    // The ending is looked for in lowered text but cut from the name as written, so Alt.GAU is
    // refused and the message offers Alt.
    if (lowerCase(name).ends_with(kModuleEnding)) {
        return "the simulator adds .gau to the name itself: " +
               gaugeLineNamed(line, name.substr(0, name.size() - kModuleEnding.size()), fields) +
               "; the line is skipped";
    }
    // The colon stands with the slashes because a drive prefix such as C: also leads to another
    // folder.
    if (name.find_first_of("/\\:") != name.npos) {
        return "a gauge file is read from the simulator's gauges folder only, named without a "
               "path; the line is skipped";
    }
    return "";
}

// The placement is added only after every field has passed, so a refused line leaves
// reading.gauges as it was.
void readGauge(const PanelLine& line, int number, WindowReading& reading, PanelNotes& notes)
{
    std::vector<std::string> fields = splitFields(line.value);
    // The upper limit also keeps the arrays below in range: with five fields the last index used
    // is 5 - 1 - 1 = 3.
    if (fields.size() < 3 || fields.size() > 5) {
        notes.add(line, "a gauge line takes Name, x, y[, width[, height]]; the line is skipped");
        return;
    }
    if (std::string refused = refusedGaugeName(line, fields); !refused.empty()) {
        notes.add(line, refused);
        return;
    }
    // x and y from 0, width and height from 1.
    constexpr const char* kNumberNames[] = {"x", "y", "width", "height"};
    int32_t numbers[4] = {};
    for (size_t field = 1; field < fields.size(); ++field) {
        // Fields 1 and 2 are the position and may be 0. Fields 3 and 4 are a size, so "Alt, 0, 0,
        // 0" is refused for its width; a line that wants no width of its own leaves the field out.
        int least = field <= 2 ? 0 : 1;
        std::optional<int64_t> value = wholeNumberIn(fields[field], least, kMostPanelUnits);
        if (!value) {
            notes.add(line, std::string(kNumberNames[field - 1]) + " takes a whole number " +
                                std::to_string(least) + " to " + kMostUnits + ", not \"" +
                                fields[field] + "\"; the line is skipped");
            return;
        }
        numbers[field - 1] = static_cast<int32_t>(*value);
    }
    // Width and height start empty and are filled only from fields the line has, so the zeros left
    // in numbers for missing fields are not copied as sizes.
    GaugePlacement placement{line.number, number, fields[0], numbers[0], numbers[1], {}, {}};
    if (fields.size() > 3) {
        placement.width = numbers[2];
    }
    if (fields.size() > 4) {
        placement.height = numbers[3];
    }
    // The line's text goes along with the placement because finishWindow may still refuse the
    // gauge and needs the text for its message.
    reading.gauges.push_back({placement, line.text});
}

// With separators refused, only the whole name ".." can lead upwards, so a name that merely
// contains two dots, such as a..b.bmp, is accepted.
void readFile(const PanelLine& line, WindowReading& reading, IdentLines&, PanelNotes& notes)
{
    // The bitmap is read from the panel's folder: a name that leads out of it is refused.
    if (line.value.find_first_of("/\\:") != line.value.npos || line.value == "..") {
        notes.add(line,
                  "file takes a bare file name, read from the panel's folder only; the window "
                  "has no background");
        return;
    }
    reading.window.background = line.value;
}

void readSize(const PanelLine& line, WindowReading& reading, IdentLines&, PanelNotes& notes)
{
    // Set before the value is checked: a size_mm= that is wrong gets the message below, and
    // finishWindow does not add that the key is absent.
    reading.sizeGiven = true;
    std::vector<std::string> fields = splitFields(line.value);
    std::optional<int64_t> width = wholeNumberIn(fields[0], 1, kMostPanelUnits);
    std::optional<int64_t> height =
        fields.size() == 2 ? wholeNumberIn(fields[1], 1, kMostPanelUnits) : std::nullopt;
    // An empty height is an error only when two fields were written. A width alone is accepted,
    // while "200,0" and anything with three fields are refused. On refusal sizeUnits is not
    // touched, and finishWindow takes 0 there as no size.
    if (fields.size() > 2 || !width || (fields.size() == 2 && !height)) {
        notes.add(line, "size_mm takes the window's width, or width,height, whole numbers 1 to " +
                            kMostUnits + "; the window is not drawn");
        return;
    }
    reading.window.sizeUnits = static_cast<int32_t>(*width);
    if (height) {
        reading.window.heightUnits = static_cast<int32_t>(*height);
    }
}

void readRatio(const PanelLine& line, WindowReading& reading, IdentLines&, PanelNotes& notes)
{
    std::optional<double> ratio = decimalNumber(line.value);
    if (!ratio || *ratio <= 0 || *ratio > kMostSizeRatio) {
        notes.add(line,
                  "window_size_ratio takes a decimal number above 0 and at most 10; the window "
                  "keeps 1.0");
        return;
    }
    reading.window.sizeRatio = *ratio;
}

void readPosition(const PanelLine& line, WindowReading& reading, IdentLines&, PanelNotes& notes)
{
    std::optional<int64_t> anchor = wholeNumberIn(line.value, 0, 8);
    if (!anchor) {
        notes.add(line,
                  "position takes an anchor 0 to 8 (0 top left, 1 top, 2 top right, 3 left, "
                  "4 centre, 5 right, 6 bottom left, 7 bottom, 8 bottom right); the window keeps "
                  "0, top left");
        return;
    }
    // The cast goes by number alone, so Anchor's values must stay in the order the message above
    // lists, and the range 0 to 8 must match them.
    reading.window.anchor = static_cast<Anchor>(*anchor);
}

void readVisible(const PanelLine& line, WindowReading& reading, IdentLines&, PanelNotes& notes)
{
    std::optional<int64_t> visible = wholeNumberIn(line.value, 0, 1);
    if (!visible) {
        notes.add(line, "visible takes 0 or 1; the window keeps 1, shown");
        return;
    }
    reading.window.visible = *visible == 1;
}

// idents is shared by the windows read with it and maps each ident to the line that gave it first.
// Only idents written in a line enter it; a window without the key takes no part in the
// comparison.
void readIdent(const PanelLine& line, WindowReading& reading, IdentLines& idents, PanelNotes& notes)
{
    constexpr int kMostIdent = std::numeric_limits<int>::max();
    std::optional<int64_t> ident = wholeNumberIn(line.value, 0, kMostIdent);
    if (!ident) {
        notes.add(line, "ident takes a whole number 0 to " + std::to_string(kMostIdent) +
                            "; the window keeps 0");
        return;
    }
    auto [first, fresh] = idents.emplace(static_cast<int>(*ident), line.number);
    if (!fresh) {
        notes.add(line, "another window has this ident already, at line " +
                            std::to_string(first->second) + "; this window keeps 0");
        return;
    }
    reading.window.ident = static_cast<int>(*ident);
}

using KeyReader = void (*)(const PanelLine&, WindowReading&, IdentLines&, PanelNotes&);

// The readers share one signature so that a new key needs only a function and an entry here. Of
// these, only readIdent uses the idents.
constexpr struct {
    std::string_view key;  // in lower case
    KeyReader read;
} kWindowKeys[] = {
    {"file", readFile},         {"size_mm", readSize},    {"window_size_ratio", readRatio},
    {"position", readPosition}, {"visible", readVisible}, {"ident", readIdent},
};

}  // namespace

// Sends one line of a window's section to its reader, gauge keys by their prefix and the rest by
// the table. A key is claimed once it is recognised but before its value is read, so a line with a
// bad value has still claimed its key, while an unknown key claims nothing.
void readWindowKey(const PanelLine& line, WindowReading& reading, IdentLines& idents,
                   PanelNotes& notes)
{
    std::string key = lowerCase(line.name);
    // The prefix is tested before the table, so no key beginning with "gauge" can be found there:
    // GAUGE07 is read as number 7, and gauge_size gets the message about two digits.
    if (key.starts_with(kGaugeKey)) {
        static_assert(kMostGaugesAWindow == 100, "gauge00 to gauge99: two digits");
        std::optional<int> number = twoDigitNumber(std::string_view(key).substr(kGaugeKey.size()));
        if (!number) {
            notes.add(line,
                      "a gauge's key is gaugeNN, NN two digits 00 to 99; the line is skipped");
        } else if (reading.keys.claim(line, notes)) {
            readGauge(line, *number, reading, notes);
        }
        return;
    }
    for (const auto& known : kWindowKeys) {
        if (key == known.key) {
            if (reading.keys.claim(line, notes)) {
                known.read(line, reading, idents, notes);
            }
            return;
        }
    }
    notes.add(line,
              "this version does not read " + line.name + "= in a window; the line is skipped");
}

// Must run after the section's last line: size_mm= may stand below the gauge lines, so their
// positions cannot be held against the size while they are being read.
void finishWindow(WindowReading& reading, PanelNotes& notes)
{
    const PanelWindow& window = reading.window;
    if (!reading.sizeGiven) {
        notes.add(window.line, reading.text,
                  "the window has no size_mm=; this version reads it with no size and does not "
                  "draw it");
    }
    if (window.sizeUnits == 0) {
        return;  // no size to hold the gauges against
    }
    for (GaugeReading& gauge : reading.gauges) {
        const GaugePlacement& placement = gauge.placement;
        // Only the gauge's top left corner is tested. In a window 200 wide an x of 199 is kept and
        // 200 is not, and a gauge that starts inside but runs past the edge stays.
        if (placement.x >= window.sizeUnits) {
            notes.add(placement.line, gauge.text,
                      "x is at or beyond the window's width, size_mm=" +
                          std::to_string(window.sizeUnits) + "; the gauge is not placed");
            gauge.kept = false;
        } else if (window.heightUnits && placement.y >= *window.heightUnits) {
            notes.add(placement.line, gauge.text,
                      "y is at or beyond the window's height, size_mm=" +
                          std::to_string(window.sizeUnits) + "," +
                          std::to_string(*window.heightUnits) + "; the gauge is not placed");
            gauge.kept = false;
        }
    }
    // Erased after the loop, since removing elements inside it would invalidate its iterators. The
    // gauges that stay keep their order.
    std::erase_if(reading.gauges, [](const GaugeReading& gauge) { return !gauge.kept; });
}

}  // namespace host::panel
