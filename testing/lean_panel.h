// A gauge installed through the stand-in host, then refreshed and clicked as
// the leanest host would do it: every callback straight from the records in
// child order, values written straight into the source variables, nothing
// copied or checked around a call. What such a pass costs is the gauge's own
// cost; the stand-in host's checking pass is measured beside it for context.
//
// Watch is told whenever control enters or leaves the gauge's code (its
// routines, callbacks and handlers, and the panel services it calls back), so
// that a caller can tell what the gauge itself does. The benchmarks use
// NoWatch, which costs nothing.
#pragma once

#include "framework/linkage.h"
#include "framework/source_value.h"
#include "host/module/panel_host.h"
#include "testing/fresh_module.h"

#include <bit>
#include <cstring>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace lean {

struct NoWatch {
    static void enterGauge() {}
    static void leaveGauge() {}
};

constexpr uint64_t floatBits(double value)
{
    return std::bit_cast<uint64_t>(value);
}

constexpr uint64_t integerBits(uint32_t value)
{
    return value;
}

// One simulator variable's raw value, as the host keeps it in a source.
struct TokenValue {
    uint32_t token;
    uint64_t bits;
};

// Ready-made writes of a set of values into every source that watches them:
// what the host does when the simulator's variables have moved.
class Frame {
public:
    void write() const
    {
        for (const Write& write : writes_) {
            std::memcpy(write.slot, &write.bits, sizeof write.bits);
        }
    }

private:
    template <class>
    friend class LeanPanel;
    struct Write {
        uint8_t* slot;
        uint64_t bits;
    };
    std::vector<Write> writes_;
};

template <class Watch = NoWatch>
class LeanPanel {
public:
    LeanPanel() = default;
    LeanPanel(const LeanPanel&) = delete;
    LeanPanel& operator=(const LeanPanel&) = delete;
    ~LeanPanel()
    {
        if (installed_) {
            kill();
        }
    }

    // Loads its own instance of the module, so that no other panel in the
    // process shares its state. The copy is removed once loaded.
    bool load(const std::string& modulePath)
    {
        std::string copy = freshModuleCopy(modulePath);
        bool loaded = host_.load(copy);
        std::error_code ignored;
        std::filesystem::remove(copy, ignored);
        if (!loaded) {
            return false;
        }
        imports_ = static_cast<ImportTable*>(host_.findSymbol("ImportTable"));
        return imports_ != nullptr;
    }
    const std::string& error() const { return host_.error(); }

    // Installs through the host, with the lean services already in the
    // module's import table, so that the host's own work is marked as such.
    void install(uint32_t argument = 0)
    {
        useLeanServices();
        Watch::enterGauge();
        host_.install(argument);
        Watch::leaveGauge();
        installed_ = true;
        collectChildren();
    }

    void kill()
    {
        useLeanServices();
        Watch::enterGauge();
        host_.kill();
        Watch::leaveGauge();
        installed_ = false;
    }

    // One refresh: every string and icon callback in child order.
    void pass()
    {
        Watch::enterGauge();
        double* result = results_.data();
        for (const Child& child : children_) {
            if (child.kind == KindString) {
                StringElement& line = *child.string;
                *result++ = line.callback(sourceFloat(line.sources[0]));
            } else {
                IconElement& icon = *child.icon;
                *result++ = icon.callback(&icon.source);
            }
        }
        Watch::leaveGauge();
    }

    // One string callback alone, by its child number.
    double callLine(size_t number)
    {
        StringElement& text = line(number);
        Watch::enterGauge();
        double result = text.callback(sourceFloat(text.sources[0]));
        Watch::leaveGauge();
        return result;
    }

    // The gauge's update routine: the element-list update runs pass(), then
    // the gauge's own update hook runs.
    void update()
    {
        useLeanServices();
        Watch::enterGauge();
        host_.header().update();
        Watch::leaveGauge();
    }

    // One click on mouse record number (counted from 1), delivered as the
    // host delivers it: a key event sent for the gauge, or its handler called.
    // False when the record is not a child.
    bool click(size_t number)
    {
        const MouseArea& area = host_.mouseAreas()[number - 1];
        if (area.kind != AreaChild) {
            return false;
        }
        if (area.keyEvent != 0) {
            ++keyEventsSent;
            return true;
        }
        useLeanServices();
        Point point{area.x, area.y};
        Watch::enterGauge();
        area.handler(&point, MouseClick);
        Watch::leaveGauge();
        return true;
    }

    // The stand-in host's own refresh and click, with its copying and
    // checking, and with its records cleared so they do not grow.
    void hostUpdate()
    {
        imports_->services = hostServices();
        host_.update();
        host_.serviceCalls.clear();
    }
    void hostClick(size_t number)
    {
        imports_->services = hostServices();
        host_.clickArea(number);
        host_.serviceCalls.clear();
        host_.keyEvents.clear();
    }

    // Values for the host's variables: written into the host's table too, so
    // that a host pass sees the same values as a lean one.
    Frame frame(std::span<const TokenValue> values)
    {
        Frame made;
        for (const TokenValue& value : values) {
            host_.variables().setBits(value.token, value.bits);
            for (SourceVariable* source : sources_) {
                if (source->token == value.token) {
                    made.writes_.push_back({source->value, value.bits});
                }
            }
        }
        return made;
    }

    // Every token some element watches and the frame does not write.
    std::set<uint32_t> tokensLeftOut(const Frame& frame) const
    {
        std::set<uint32_t> left;
        for (SourceVariable* source : sources_) {
            bool written = false;
            for (const Frame::Write& write : frame.writes_) {
                written = written || write.slot == source->value;
            }
            if (!written) {
                left.insert(source->token);
            }
        }
        return left;
    }

    // The child by its number in the gauge's table (1 the first child).
    ElementHeader& child(size_t number) const { return *host_.root().children[number - 1]; }
    StringElement& line(size_t number) const
    {
        return reinterpret_cast<StringElement&>(child(number));
    }
    // What the callback of child number returned at the last pass.
    double result(size_t number) const { return results_[callIndex_[number]]; }
    const MouseArea& area(size_t number) const { return host_.mouseAreas()[number - 1]; }
    size_t callbackCount() const { return children_.size(); }
    host::LoadedGauge& host() { return host_; }

    // Key events the gauge sent through the lean services, or the host sent
    // for a plain area.
    uint64_t keyEventsSent = 0;

private:
    struct Point {
        int32_t x;
        int32_t y;
    };

    struct Child {
        uint32_t kind;
        union {
            StringElement* string;
            IconElement* icon;
        };
    };

    PanelServices* hostServices()
    {
        if (imports_->services != &leanServices) {
            savedHostServices = imports_->services;
        }
        return savedHostServices;
    }

    // Built once from the host's table; each panel then only points at it.
    void useLeanServices()
    {
        if (imports_->services != &leanServices) {
            PanelServices* host = hostServices();
            if (leanServices.triggerKeyEvent == nullptr) {
                leanServices = *host;
                leanServices.elementListQuery = forward<&PanelServices::elementListQuery>;
                leanServices.elementListInstall = forwardInstall;
                leanServices.elementListInitialize = forward<&PanelServices::elementListInitialize>;
                leanServices.elementListUpdate = leanUpdate;
                leanServices.elementListGenerate = forwardGenerate;
                leanServices.elementListDraw = forward<&PanelServices::elementListDraw>;
                leanServices.elementListKill = forward<&PanelServices::elementListKill>;
                leanServices.mouseAreaInstall = forwardMouseInstall;
                leanServices.mouseAreaRegister = forwardMouse<&PanelServices::mouseAreaRegister>;
                leanServices.mouseAreaUnregister =
                    forwardMouse<&PanelServices::mouseAreaUnregister>;
                leanServices.triggerKeyEvent = leanTrigger;
            }
            imports_->services = &leanServices;
        }
        active = this;
    }

    void collectChildren()
    {
        children_.clear();
        sources_.clear();
        callIndex_.assign(1, 0);
        for (ElementHeader** entry = host_.root().children; *entry != nullptr; ++entry) {
            ElementHeader* element = *entry;
            callIndex_.push_back(children_.size());
            Child child{element->kind, {}};
            if (element->kind == KindString) {
                child.string = reinterpret_cast<StringElement*>(element);
                for (SourceVariable& source : child.string->sources) {
                    if (source.token != 0) {
                        sources_.push_back(&source);
                    }
                }
            } else if (element->kind == KindIcon) {
                child.icon = reinterpret_cast<IconElement*>(element);
                if (child.icon->source.token != 0) {
                    sources_.push_back(&child.icon->source);
                }
            } else {
                continue;
            }
            children_.push_back(child);
        }
        results_.assign(children_.size(), 0.0);
    }

    // ---- The lean services table: the host's, except that it refreshes with
    // pass(), counts key events, and marks the host's own work ----

    template <auto Slot>
    static void GAUGE_CALL forward(ElementHeader* root)
    {
        Watch::leaveGauge();
        (savedHostServices->*Slot)(root);
        Watch::enterGauge();
    }
    static void GAUGE_CALL forwardInstall(ElementHeader* root, uint32_t argument)
    {
        Watch::leaveGauge();
        savedHostServices->elementListInstall(root, argument);
        Watch::enterGauge();
    }
    static void GAUGE_CALL forwardGenerate(ElementHeader* root, uint32_t phase)
    {
        Watch::leaveGauge();
        savedHostServices->elementListGenerate(root, phase);
        Watch::enterGauge();
    }
    static void GAUGE_CALL forwardMouseInstall(MouseArea* list, GaugeHeader* header, void* size)
    {
        Watch::leaveGauge();
        savedHostServices->mouseAreaInstall(list, header, size);
        Watch::enterGauge();
    }
    template <auto Slot>
    static void GAUGE_CALL forwardMouse(MouseArea* list, GaugeHeader* header)
    {
        Watch::leaveGauge();
        (savedHostServices->*Slot)(list, header);
        Watch::enterGauge();
    }
    static void GAUGE_CALL leanUpdate(ElementHeader*)
    {
        active->pass();
        Watch::enterGauge();  // pass() left the gauge; its update goes on
    }
    static void GAUGE_CALL leanTrigger(KeyEventId, uint32_t)
    {
        Watch::leaveGauge();
        ++active->keyEventsSent;
        Watch::enterGauge();
    }

    static inline PanelServices leanServices{};
    static inline PanelServices* savedHostServices = nullptr;
    static inline LeanPanel* active = nullptr;

    host::LoadedGauge host_;
    ImportTable* imports_ = nullptr;
    bool installed_ = false;
    std::vector<Child> children_;
    std::vector<SourceVariable*> sources_;
    std::vector<double> results_;
    std::vector<size_t> callIndex_;  // by child number: its index in children_
};

}  // namespace lean
