// The stand-in for the simulator's panel system: loads a gauge module as the
// simulator does, offers it a full table of panel services, keeps its watched
// variables current, calls its callbacks in child order and delivers clicks.
// The newest service calls are recorded so that a test can check what a
// gauge did.
#pragma once

#include "framework/linkage.h"
#include "host/system/module_loading.h"
#include "platform/platform.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace host {

// One call of a panel service, with its (up to three) arguments.
struct ServiceCall {
    uint32_t slot;
    std::array<uintptr_t, 3> arguments;
};

struct KeyEventSent {
    KeyEventId event;
    uint32_t value;
    bool operator==(const KeyEventSent&) const = default;
};

// The simulator's variables by token: eight raw bytes each, as a source
// variable holds them. Tokens never set read as zero.
class Variables {
public:
    void setFloat(uint32_t token, double value);
    void setInteger(uint32_t token, uint32_t value);
    void setBits(uint32_t token, uint64_t bits);
    double getFloat(uint32_t token) const;
    uint32_t getInteger(uint32_t token) const;
    uint64_t getBits(uint32_t token) const;

private:
    std::map<uint32_t, uint64_t> values_;
};

// The host's image record for a static image: the bitmap's size at +4.
struct ImageRecord {
    int32_t bitmapId;
    int32_t width;
    int32_t height;
};

// The size a gauge's background is drawn at on the screen, in pixels.
struct DrawnSize {
    int32_t width;
    int32_t height;
    bool operator==(const DrawnSize&) const = default;
};

struct ElementState {
    ElementHeader* element;
    std::vector<char> text;  // exactly maxLength + 1 bytes for a text box
    ImageRecord image;       // for a static image
    double lastResult;       // what the callback last returned
    uint32_t iconState;
    bool highlightWritten;  // a callback has set the text box's highlight pair
};

// The characters of a text box the host shows highlighted, both included.
struct Highlight {
    int first;
    int last;
    bool any() const { return first >= 0 && last >= first; }
    bool operator==(const Highlight&) const = default;
};

constexpr Highlight kNoHighlight{-1, -1};

// The x87 precision (24, 53 or 64 bits) the simulator's process leaves its
// gauges in, for every LoadedGauge: set around each call into a gauge, the
// host's own control word back for the host's services and after the call.
// 0, the start, leaves the FPU as the host has it. Only where the platform
// can set it (fpuPrecisionSettable()); elsewhere nothing changes.
void setGaugeFpuPrecision(int bits);
int gaugeFpuPrecision();

// A gauge loaded from a module file, with the host's state for it.
class LoadedGauge {
public:
    LoadedGauge();
    ~LoadedGauge();
    LoadedGauge(const LoadedGauge&) = delete;
    LoadedGauge& operator=(const LoadedGauge&) = delete;

    // Loads the module, reads Linkage and fills ImportTable. False with
    // error() set when the file is not a gauge module.
    bool load(const std::string& path);
    const std::string& error() const { return error_; }
    void* findSymbol(const char* name) const { return findModuleSymbol(module_, name); }
    // The loaded module itself (on Windows its module handle), null before load.
    LoadedModule module() const { return module_; }

    // The seven gauge routines, called through the gauge header. A gauge
    // still installed when this object goes is killed first.
    void query();
    void install(uint32_t installArgument = 0);
    void initialize();
    void update();
    void generate(uint32_t phase);
    void draw();
    void kill();

    // Clicks: on a point (hit test in list order) or on a mouse-area record by
    // its number in the list, counted from 1 as the tables count them. False
    // when nothing takes the click.
    bool clickAt(int32_t x, int32_t y);
    bool clickArea(size_t number);
    // The number of the record a click at (x, y) reaches, or -1.
    int findArea(int32_t x, int32_t y) const;

    GaugeHeader& header() const { return *header_; }
    ElementHeader& root() const { return *header_->elementList[0]; }
    const std::vector<ElementState>& elements() const { return elements_; }
    // Elements by their number in the gauge's table: 0 the root, 1 the first child.
    ElementState& element(size_t number) { return elements_.at(number); }
    MouseArea* mouseAreas() const { return mouseAreas_; }
    // The registered list's records before its end: record n (counted from
    // 1, as the tables count them) at index n - 1. Empty while none is.
    std::span<const MouseArea> mouseAreaRecords() const;
    bool mouseAreasRegistered() const { return mouseAreas_ != nullptr; }

    // The size the gauge is drawn at: until setDrawnSize, its background
    // bitmap's own (0 x 0 before the bitmaps are known). The root's image
    // record holds it, so the mouse-area install is pointed at the drawn
    // size; a new size after install calls generate again (phase 0), as
    // the simulator does when a panel window is resized.
    void setDrawnSize(DrawnSize size);
    DrawnSize drawnSize() const;

    // The simulator variables the gauge's elements watch, each once, in child order.
    std::vector<uint32_t> watchedTokens() const;
    // The text a text box shows and the state an icon is in, by element number.
    std::string text(size_t number) const;
    uint32_t iconState(size_t number) const;
    // What the host highlights in a text box: with a selection list, the
    // entry for the simulator's selected item; otherwise the pair the
    // gauge's callback wrote. The pair the module file holds, before any
    // callback wrote one, highlights nothing.
    Highlight highlight(size_t number, uint32_t simulatorSelection) const;

    const std::string& path() const { return path_; }
    const char* name() const { return header_ != nullptr ? header_->name : ""; }

    Variables& variables() { return *variables_; }
    // Shares one set of variables between gauges, as one simulator would.
    void useVariables(Variables& shared) { variables_ = &shared; }

    // Where key events go: the simulated aircraft. Recorded either way.
    std::function<void(KeyEventId, uint32_t)> onKeyEvent;
    // Whether element install stores image records in the static images (a
    // test can make the host leave the image words 0).
    bool setsImageWords = true;
    // The image records of the bitmaps the host has loaded for the gauge, by
    // resource id; an id missing here gets a size of 0 x 0.
    std::map<int32_t, ImageRecord> bitmapSizes;

    // The newest service calls and key events (at least kRecentEntries of
    // each, bounded over any length of session: host/common/bounded_log.h).
    std::vector<ServiceCall> serviceCalls;
    std::vector<KeyEventSent> keyEvents;
    // What the gauge did that the host does not allow: an unused service
    // slot called, a text longer than its box, an icon state out of range.
    // The first kKeptFaults until someone clears them; the rest are counted.
    static constexpr size_t kKeptFaults = 64;
    std::vector<std::string> faults;
    size_t faultsDropped = 0;
    void addFault(std::string fault);

    // Host services, entered from the module through the service table
    // (panel_host.cpp).
    void record(uint32_t slot, uintptr_t a = 0, uintptr_t b = 0, uintptr_t c = 0);
    void installElements(ElementHeader* root);
    void refreshElements(ElementHeader* root);
    void registerMouseAreas(MouseArea* list);
    void unregisterMouseAreas(MouseArea* list);
    void sendKeyEvent(KeyEventId event, uint32_t value);

private:
    void refreshString(ElementState& state, StringElement& element);
    void refreshIcon(ElementState& state, IconElement& element);
    void callHandler(const MouseArea& area);

    std::string path_;
    std::optional<DrawnSize> drawnSize_;
    LoadedModule module_ = nullptr;
    bool installed_ = false;  // installed and not killed since
    GaugeHeader* header_ = nullptr;
    MouseArea* mouseAreas_ = nullptr;
    std::vector<ElementState> elements_;
    Variables ownVariables_;
    Variables* variables_ = &ownVariables_;
    std::string error_;
};

}  // namespace host
