/*
 * Prints the names that can be used for one gauge and for the simulator. printNames finds the
 * gauge's tables, loads its module and installs it, because the places and kinds of elements and
 * mouse areas come from the module's records while their names come from the tables. It then
 * prints elements, mouse areas, variables and key events in turn and kills the module at the end.
 * An unknown gauge or a module that fails to load returns before anything is printed.
 */
#include "host/scenario/name_listing.h"

#include "host/aircraft/simulator_names.h"
#include "host/module/gauge_names.h"
#include "host/scenario/name_suggestions.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace host {

namespace {

std::string padded(std::string text, size_t width)
{
    // Widens but never cuts: "mcp" at width 4 gets one blank, while a text longer than the width
    // stays whole and pushes the next column to the right.
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

// The kind in the header decides which larger record the element is read as, so a cast is valid
// only under its own case. Other kinds are shown by their number.
std::string describeElement(const ElementHeader& element)
{
    std::string at = " at (" + std::to_string(element.x) + ", " + std::to_string(element.y) + ")";
    switch (element.kind) {
    case KindString: {
        const auto& text = reinterpret_cast<const StringElement&>(element);
        return "text box of " + std::to_string(text.maxLength) + " characters" + at;
    }
    case KindIcon: {
        const auto& icon = reinterpret_cast<const IconElement&>(element);
        // States count from 0, so an icon with 4 states reads 0..3.
        return "icon with states 0.." + std::to_string(icon.stateCount - 1) + at;
    }
    case KindStaticImage:
        return "image" + at;
    default:
        return "element of kind " + std::to_string(element.kind) + at;
    }
}

std::string describeArea(const MouseArea& area)
{
    std::string what = area.keyEvent != 0 ? "sends " + keyEventName(area.keyEvent)
                                          : std::string("handled by the gauge");
    // Both ends are inclusive: an area at x 10 with width 20 reads x 10...29.
    return "x " + std::to_string(area.x) + "..." + std::to_string(area.x + area.width - 1) +
           ", y " + std::to_string(area.y) + "..." + std::to_string(area.y + area.height - 1) +
           ", " + what;
}

}  // namespace

bool printNames(const std::string& gauge, const ScenarioOptions& options, std::ostream& out,
                std::string& error)
{
    const GaugeNames* names = findGaugeNames(gauge);
    if (names == nullptr) {
        error = "no gauge called " + gauge + ": names takes mcp or fmc" +
                didYouMean(gauge, gaugeShortNames());
        return false;
    }
    std::string path = gaugeModulePath(*names, options.moduleDir);
    LoadedGauge loaded;
    if (!loaded.load(path)) {
        error = loaded.error();
        return false;
    }
    // Installed without bitmaps: only the records' places and kinds are read.
    loaded.install();

    out << names->shortName << " (" << names->gaugeName << " from " << path << ")\n\n";
    out << "Elements (expect text|highlight|state|result <element>), by name or number:\n";
    // Numbers start at 1 and run up to and including the table's size.
    for (size_t number = 1; number <= names->elements.size(); ++number) {
        const char* name = nameOfNumber(names->elements, number);
        // The table may name a number the loaded module has no element for; the bound keeps
        // element(number) within the list, and such a name is left out.
        if (name != nullptr && number < loaded.elements().size()) {
            out << "  " << padded(name, 28) << padded(std::to_string(number), 4)
                << describeElement(*loaded.element(number).element) << "\n";
        }
    }
    out << "\nMouse areas (click <area>, expect area <x> <y> <area>), by name or record "
           "number:\n";
    for (size_t number = 1; number <= names->areas.size(); ++number) {
        const char* name = nameOfNumber(names->areas, number);
        if (name == nullptr) {
            continue;
        }
        // The record is looked up by name and may differ from the table's number. Records count
        // from 1, hence the index record - 1 below; zero or less means the module registered no
        // such area, and the name is still listed.
        int record = findAreaRecord(names, loaded, name);
        out << "  " << padded(name, 28) << padded(std::to_string(number), 4)
            << (record > 0 ? describeArea(loaded.mouseAreas()[record - 1]) : "not registered")
            << "\n";
    }
    out << "\nVariables (set, expect variable), by name or token:\n";
    for (const VariableInfo& variable : namedVariables()) {
        out << "  " << padded(variable.name, 28) << padded(std::to_string(variable.token), 4)
            << (variable.integer ? "integer" : "number") << "\n";
    }
    out << "\nKey events (expect events), by name or number:\n";
    for (const KeyEventInfo& event : knownKeyEvents()) {
        // Room enough for 0x, eight hex digits and the closing null, 11 characters in all.
        char number[16];
        std::snprintf(number, sizeof number, "0x%X", event.event);
        out << "  " << padded(keyEventWord(event), 34) << padded(number, 9) << event.name << "\n";
    }
    // Comes last, since the element and area sections read the module's records.
    loaded.kill();
    return true;
}

}  // namespace host
