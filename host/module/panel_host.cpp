/*
 * Loads a gauge module and plays the panel's part for it: it runs the gauge's routines, answers
 * the services the gauge calls, and delivers clicks. load() writes the address of one shared
 * services table into the module; after that, control goes from a method such as update() into the
 * gauge, back through the table to a service function, and on to the LoadedGauge that activeGauge
 * names. Serving sets that pointer for the call, while InGauge and InHost switch the FPU control
 * word at each crossing. load() must succeed before the routines run, as they use header_
 * unchecked. The element states are built when the gauge calls elementListInstall, and clicks need
 * the list it passes to mouseAreaRegister.
 */
#include "host/module/panel_host.h"

#include "framework/source_value.h"
#include "host/common/bounded_log.h"
#include "host/module/module_file_check.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace host {

namespace {

// The gauge the host is serving right now. The host makes one call into one
// module at a time, so the services know whom a call comes from.
LoadedGauge* activeGauge = nullptr;

// Makes a gauge the active one for a scope and then brings back the one before, not null. Calls
// can therefore nest: if onKeyEvent drives a second gauge while the first is handling a click, the
// first is active again on return. Copying is ruled out because a copy would restore the pointer a
// second time.
class Serving {
public:
    explicit Serving(LoadedGauge* gauge) : previous_(activeGauge) { activeGauge = gauge; }
    ~Serving() { activeGauge = previous_; }
    Serving(const Serving&) = delete;
    Serving& operator=(const Serving&) = delete;

private:
    LoadedGauge* previous_;
};

// ---- The FPU as the simulator leaves it ---------------------------------------------

int gaugePrecision = 0;
// Written when InGauge enters a gauge and read by InHost. It holds a usable value only during such
// a call with a precision set.
FpuControl hostControl = 0;

// Around each call into the gauge: the simulator's precision while the gauge
// runs, the host's own control word after.
class InGauge {
public:
    InGauge()
    {
        if (gaugePrecision != 0) {
            // saved_ serves this object's own way back, hostControl the services called in
            // between. In a nested call the surrounding InHost has already loaded the host's word,
            // so the same value is stored again.
            saved_ = hostControl = currentFpuControl();
            loadFpuControl(withFpuPrecision(saved_, gaugePrecision));
        }
    }
    ~InGauge()
    {
        if (gaugePrecision != 0) {
            loadFpuControl(saved_);
        }
    }
    InGauge(const InGauge&) = delete;
    InGauge& operator=(const InGauge&) = delete;

private:
    FpuControl saved_ = 0;
};

// Around each service the gauge calls: the host works in its own precision
// (the simulated aircraft and the C library), then hands the gauge back its own.
class InHost {
public:
    InHost()
    {
        if (gaugePrecision != 0) {
            // Takes the word as the gauge has it at this moment, so a change the gauge made itself
            // is still there when the service returns.
            gauge_ = currentFpuControl();
            loadFpuControl(hostControl);
        }
    }
    ~InHost()
    {
        if (gaugePrecision != 0) {
            loadFpuControl(gauge_);
        }
    }
    InHost(const InHost&) = delete;
    InHost& operator=(const InHost&) = delete;

private:
    FpuControl gauge_ = 0;
};

uintptr_t word(const void* pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}

// ---- The services table ------------------------------------------------------------

void GAUGE_CALL elementListQuery(ElementHeader* root)
{
    InHost host;
    activeGauge->record(SlotElementListQuery, word(root));
}

void GAUGE_CALL elementListInstall(ElementHeader* root, uint32_t installArgument)
{
    InHost host;
    activeGauge->record(SlotElementListInstall, word(root), installArgument);
    // Replaces the element states and hands the gauge its text buffers, so pointers from an
    // earlier install no longer hold.
    activeGauge->installElements(root);
}

void GAUGE_CALL elementListInitialize(ElementHeader* root)
{
    InHost host;
    activeGauge->record(SlotElementListInitialize, word(root));
}

void GAUGE_CALL elementListUpdate(ElementHeader* root)
{
    InHost host;
    activeGauge->record(SlotElementListUpdate, word(root));
    // This goes back into the gauge: the elements' callbacks run while the gauge still waits for
    // this service, so InGauge nests inside InHost here.
    activeGauge->refreshElements(root);
}

void GAUGE_CALL elementListGenerate(ElementHeader* root, uint32_t phase)
{
    InHost host;
    activeGauge->record(SlotElementListGenerate, word(root), phase);
}

void GAUGE_CALL elementListDraw(ElementHeader* root)
{
    InHost host;
    activeGauge->record(SlotElementListDraw, word(root));
}

void GAUGE_CALL elementListKill(ElementHeader* root)
{
    InHost host;
    activeGauge->record(SlotElementListKill, word(root));
}

void GAUGE_CALL mouseAreaInstall(MouseArea* list, GaugeHeader* header, void* backgroundSize)
{
    InHost host;
    activeGauge->record(SlotMouseAreaInstall, word(list), word(header), word(backgroundSize));
}

void GAUGE_CALL mouseAreaRegister(MouseArea* list, GaugeHeader* header)
{
    InHost host;
    activeGauge->record(SlotMouseAreaRegister, word(list), word(header));
    activeGauge->registerMouseAreas(list);
}

void GAUGE_CALL mouseAreaUnregister(MouseArea* list, GaugeHeader* header)
{
    InHost host;
    activeGauge->record(SlotMouseAreaUnregister, word(list), word(header));
    activeGauge->unregisterMouseAreas(list);
}

void GAUGE_CALL triggerKeyEvent(KeyEventId event, uint32_t value)
{
    InHost host;
    activeGauge->record(SlotTriggerKeyEvent, event, value);
    activeGauge->sendKeyEvent(event, value);
}

// Slots a gauge has no business calling: recorded and reported. The real
// host's signature for them is unknown, so they take nothing.
template <uint32_t Slot>
void GAUGE_CALL unusedSlot()
{
    InHost host;
    activeGauge->record(Slot);
    activeGauge->addFault("the gauge called unused service slot " + std::to_string(Slot));
}

// Gives each slot its own instance of unusedSlot, from 0 up. The function gets no arguments, so
// the slot number has to be part of its type.
template <uint32_t... Slots>
void fillUnusedSlots(void** entries, std::integer_sequence<uint32_t, Slots...>)
{
    ((entries[Slots] = reinterpret_cast<void*>(&unusedSlot<Slots>)), ...);
}

PanelServices makeServices()
{
    PanelServices services{};
    // The whole table is filled first and the known services then overwrite their slots; the other
    // way round they would be lost. The cast treats PanelServices as an array of
    // PanelServiceSlotCount pointers, so the struct must keep exactly that shape.
    fillUnusedSlots(reinterpret_cast<void**>(&services),
                    std::make_integer_sequence<uint32_t, PanelServiceSlotCount>());
    services.elementListQuery = elementListQuery;
    services.elementListInstall = elementListInstall;
    services.elementListInitialize = elementListInitialize;
    services.elementListUpdate = elementListUpdate;
    services.elementListGenerate = elementListGenerate;
    services.elementListDraw = elementListDraw;
    services.elementListKill = elementListKill;
    services.mouseAreaInstall = mouseAreaInstall;
    services.mouseAreaRegister = mouseAreaRegister;
    services.mouseAreaUnregister = mouseAreaUnregister;
    services.triggerKeyEvent = triggerKeyEvent;
    return services;
}

// Every loaded module is given this table's address, so it has to outlive them. It holds nothing
// about a particular gauge; activeGauge supplies that.
PanelServices theServices = makeServices();

constexpr char kPoison = static_cast<char>(0xCC);

}  // namespace

void setGaugeFpuPrecision(int bits)
{
    // 0 means the control word is left alone, which is also the outcome where the precision cannot
    // be set. Change it only between gauge calls: InGauge and InHost test it on entry and again on
    // exit, and both tests must agree.
    gaugePrecision = fpuPrecisionSettable() ? bits : 0;
}

int gaugeFpuPrecision()
{
    return gaugePrecision;
}

// ---- Loading and the gauge routines ---------------------------------------------------

LoadedGauge::LoadedGauge() = default;

LoadedGauge::~LoadedGauge()
{
    // The session ends as the simulator closes a panel: an installed gauge is
    // killed, so it lets go of what it holds (the panel's block), then unloaded.
    if (installed_) {
        // This runs code in the module, so it has to come before unloadModule.
        kill();
    }
    if (module_ != nullptr) {
        InGauge exit;
        unloadModule(module_);
    }
}

bool LoadedGauge::load(const std::string& path)
{
    path_ = path;
    std::string why;
    // Done before loadModule, which would map the file. The text in why already begins with the
    // path.
    if (!checkModuleFile(path, why)) {
        error_ = "cannot load " + why;
        return false;
    }
    {
        InGauge entry;  // the module's library entry runs in the simulator's precision too
        module_ = loadModule(path.c_str());
    }
    if (module_ == nullptr) {
        error_ = "cannot load " + path + ": " + moduleLoadError();
        return false;
    }
    auto* linkage = static_cast<Linkage*>(findModuleSymbol(module_, "Linkage"));
    auto* imports = static_cast<ImportTable*>(findModuleSymbol(module_, "ImportTable"));
    // A refusal from here on returns with module_ still set; the destructor unloads it.
    if (linkage == nullptr || imports == nullptr) {
        error_ = path + " does not export Linkage and ImportTable";
        return false;
    }
    if (linkage->moduleId != kModuleId || linkage->gauges[0] == nullptr ||
        imports->importId != kPanelServicesImportId) {
        error_ = path + " is not a gauge module this host knows";
        return false;
    }
    header_ = linkage->gauges[0];
    // The gauge reaches the host through this pointer alone, so it must be in place before the
    // first routine is called.
    imports->services = &theServices;
    return true;
}

void LoadedGauge::query()
{
    Serving serving(this);
    InGauge call;
    header_->query();
}

void LoadedGauge::install(uint32_t installArgument)
{
    Serving serving(this);
    InGauge call;
    header_->install(installArgument);
    // Set once the gauge's routine has returned. The destructor and setDrawnSize go by it to
    // decide whether kill() or generate() may be called.
    installed_ = true;
}

void LoadedGauge::initialize()
{
    Serving serving(this);
    InGauge call;
    header_->initialize();
}

void LoadedGauge::update()
{
    Serving serving(this);
    InGauge call;
    header_->update();
}

void LoadedGauge::generate(uint32_t phase)
{
    Serving serving(this);
    InGauge call;
    header_->generate(phase);
}

void LoadedGauge::draw()
{
    Serving serving(this);
    InGauge call;
    header_->draw();
}

void LoadedGauge::kill()
{
    Serving serving(this);
    InGauge call;
    header_->kill();
    installed_ = false;
}

// ---- What the services do ------------------------------------------------------------------

void LoadedGauge::record(uint32_t slot, uintptr_t a, uintptr_t b, uintptr_t c)
{
    keepRecent(serviceCalls, ServiceCall{slot, {a, b, c}});
}

void LoadedGauge::addFault(std::string fault)
{
    keepFirst(faults, std::move(fault), faultsDropped, kKeptFaults);
}

void LoadedGauge::installElements(ElementHeader* root)
{
    // Index 0 is the root, then the children in order: element n of the
    // gauge's table is elements_[n].
    elements_.clear();
    elements_.push_back(ElementState{root, {}, {}, 0.0, 0, false});
    // The child array ends at a null pointer, and a root without children may have no array. Only
    // the root's direct children are taken, not theirs.
    for (ElementHeader** child = root->children; child != nullptr && *child != nullptr; ++child) {
        elements_.push_back(ElementState{*child, {}, {}, 0.0, 0, false});
    }
    // Buffers and image words are handed out once the list no longer moves.
    for (ElementState& state : elements_) {
        if (state.element->kind == KindString) {
            auto* text = reinterpret_cast<StringElement*>(state.element);
            // One byte more than maxLength leaves room for the terminator: 24 characters need 25
            // bytes. All zeros, it reads as an empty text until the first refresh.
            state.text.assign(text->maxLength + 1, '\0');
            text->text = state.text.data();
        } else if (state.element->kind == KindStaticImage && setsImageWords) {
            auto size = bitmapSizes.find(state.element->bitmapId);
            // A bitmap of unknown size gets an empty record that carries only its id.
            state.image = size != bitmapSizes.end() ? size->second : ImageRecord{};
            state.image.bitmapId = state.element->bitmapId;
            // A size set before the install wins over the root bitmap's own, as it does in
            // drawnSize().
            if (state.element == root && drawnSize_) {
                state.image.width = drawnSize_->width;
                state.image.height = drawnSize_->height;
            }
            reinterpret_cast<StaticImageElement*>(state.element)->image = &state.image;
        }
    }
}

void LoadedGauge::refreshElements(ElementHeader*)
{
    for (ElementState& state : elements_) {
        if (state.element->kind == KindString) {
            refreshString(state, *reinterpret_cast<StringElement*>(state.element));
        } else if (state.element->kind == KindIcon) {
            refreshIcon(state, *reinterpret_cast<IconElement*>(state.element));
        }
    }
}

void LoadedGauge::refreshString(ElementState& state, StringElement& element)
{
    for (SourceVariable& source : element.sources) {
        if (source.token != 0) {
            uint64_t bits = variables_->getBits(source.token);
            // The eight bytes are copied as they are, with no conversion between number types.
            // Sources with token 0 keep what they hold.
            std::memcpy(source.value, &bits, sizeof bits);
        }
    }
    // Poison the buffer so that a text left unterminated shows. A callback
    // that writes nothing keeps what the buffer held, as the real buffer would.
    std::vector<char> before = state.text;
    std::fill(state.text.begin(), state.text.end(), kPoison);
    // Taken before the callback for the comparison after it. A callback that writes the same pair
    // again does not count as writing, and once highlightWritten is set it stays so until the next
    // install.
    Highlight pairBefore{element.highlightFirst, element.highlightLast};
    {
        // refreshElements is reached through a service, where InHost has loaded the host's
        // precision, so the callback needs the gauge's again.
        InGauge call;
        state.lastResult = element.callback(sourceFloat(element.sources[0]));
    }
    if (Highlight{element.highlightFirst, element.highlightLast} != pairBefore) {
        state.highlightWritten = true;
    }
    bool untouched =
        std::all_of(state.text.begin(), state.text.end(), [](char c) { return c == kPoison; });
    // A single changed byte is enough for the new text to count. With maxLength 4, "AB" and its
    // terminator leave two poisoned bytes and are fine; "ABCD" without one leaves no zero among
    // the five bytes and is a fault.
    if (untouched) {
        state.text = before;
    } else if (std::memchr(state.text.data(), '\0', state.text.size()) == nullptr) {
        // The subtraction gives the element's number, which works only because state is a
        // reference into elements_ and not a copy.
        addFault("child " + std::to_string(&state - elements_.data()) +
                 ": text not terminated within " + std::to_string(element.maxLength) +
                 " characters");
    }
}

void LoadedGauge::refreshIcon(ElementState& state, IconElement& element)
{
    if (element.source.token != 0) {
        uint64_t bits = variables_->getBits(element.source.token);
        std::memcpy(element.source.value, &bits, sizeof bits);
    }
    double result;
    {
        InGauge call;
        result = element.callback(&element.source);
    }
    state.lastResult = result;
    // Written as a negation so that NaN, which fails both comparisons, is refused too. With a
    // stateCount of 3 the results 0, 1 and 2 pass, while -1, 1.5 and 3 are faults. After a fault
    // the icon keeps its last good state, and lastResult shows the refused value.
    if (!(result >= 0.0 && result < element.stateCount) || result != std::floor(result)) {
        addFault("child " + std::to_string(&state - elements_.data()) + ": state " +
                 std::to_string(result) + " outside 0.." + std::to_string(element.stateCount - 1));
        return;
    }
    state.iconState = static_cast<uint32_t>(result);
}

void LoadedGauge::registerMouseAreas(MouseArea* list)
{
    // Only the pointer is kept. The records stay in the gauge's memory and are read afresh for
    // each lookup.
    mouseAreas_ = list;
}

void LoadedGauge::unregisterMouseAreas(MouseArea* list)
{
    // A list that has since been replaced by another leaves the current one in place.
    if (mouseAreas_ == list) {
        mouseAreas_ = nullptr;
    }
}

void LoadedGauge::sendKeyEvent(KeyEventId event, uint32_t value)
{
    keepRecent(keyEvents, KeyEventSent{event, value});
    if (onKeyEvent) {
        onKeyEvent(event, value);
    }
}

// ---- Clicks ------------------------------------------------------------------------------

std::span<const MouseArea> LoadedGauge::mouseAreaRecords() const
{
    size_t count = 0;
    // Counts up to the end marker without including it. Parents count as well, so that positions
    // agree with the record numbers.
    while (mouseAreas_ != nullptr && mouseAreas_[count].kind != AreaEndOfList) {
        ++count;
    }
    return {mouseAreas_, count};
}

int LoadedGauge::findArea(int32_t x, int32_t y) const
{
    // Children are tried in list order; the first whose box holds the point
    // takes the click. Parents only group and carry tooltips.
    std::span<const MouseArea> records = mouseAreaRecords();
    for (size_t index = 0; index < records.size(); ++index) {
        const MouseArea& area = records[index];
        // The right and bottom edges lie outside: an area at x 10 with width 5 takes 10 to 14, so
        // neighbours do not both claim a point.
        if (area.kind == AreaChild && x >= area.x && x < area.x + area.width && y >= area.y &&
            y < area.y + area.height) {
            return static_cast<int>(index) + 1;
        }
    }
    return -1;
}

bool LoadedGauge::clickAt(int32_t x, int32_t y)
{
    int number = findArea(x, y);
    // The test for a positive number comes first, as -1 would turn into a huge size_t.
    return number > 0 && clickArea(static_cast<size_t>(number));
}

bool LoadedGauge::clickArea(size_t number)
{
    if (mouseAreas_ == nullptr || number == 0) {
        return false;
    }
    // number must be a record of the list, as findArea and findAreaRecord return them. The entry
    // just after the last record is the end marker, which the test for AreaChild turns down.
    const MouseArea& area = mouseAreas_[number - 1];
    if (area.kind != AreaChild) {
        return false;
    }
    callHandler(area);
    return true;
}

void LoadedGauge::callHandler(const MouseArea& area)
{
    Serving serving(this);
    // An area with both an event and a handler only sends its event. One with neither does
    // nothing, yet clickArea still reports true.
    if (area.keyEvent != 0) {
        // A plain area: the host sends its event itself.
        sendKeyEvent(area.keyEvent, 0);
    } else if (area.handler != nullptr) {
        // The handler is given the area's own corner, not the point clicked, so clickAt and
        // clickArea look the same to it.
        struct {
            int32_t x;
            int32_t y;
        } point{area.x, area.y};
        // Placed in this branch alone, since sendKeyEvent above is host code and runs in the
        // host's precision.
        InGauge call;
        area.handler(&point, MouseClick);
    }
}

}  // namespace host
