#include "host/scenario/repl_session.h"

#include "host/aircraft/simulator_names.h"
#include "host/scenario/json_text.h"
#include "host/scenario/scenario_runner.h"

#include <iostream>
#include <map>

namespace host {

namespace {

constexpr size_t kLogKept = 400;

std::string hexBytes(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 0xF];
    }
    return text;
}

const char* kindName(uint32_t kind)
{
    switch (kind) {
    case KindStaticImage:
        return "image";
    case KindIcon:
        return "icon";
    case KindString:
        return "text";
    default:
        return "unknown";
    }
}

std::string elementsJson(const scenario::GaugeSlot& slot, uint32_t selection)
{
    json::Builder list = json::array();
    LoadedGauge& gauge = *slot.gauge;
    for (size_t n = 1; n < gauge.elements().size(); ++n) {
        const ElementHeader& header = *gauge.element(n).element;
        json::Builder element = json::object();
        element.member("number", json::number(int64_t(n)))
            .member("name", json::quoted(elementName(slot.names, n)))
            .member("kind", json::quoted(kindName(header.kind)))
            .member("x", json::number(int64_t(header.x)))
            .member("y", json::number(int64_t(header.y)));
        if (header.kind == KindString) {
            Highlight highlight = gauge.highlight(n, selection);
            const auto& box = reinterpret_cast<const StringElement&>(header);
            element.member("width", json::number(int64_t(box.boxWidth)))
                .member("height", json::number(int64_t(box.boxHeight)))
                .member("text", json::quoted(gauge.text(n)))
                .member("highlight", highlight.any()
                                         ? json::array()
                                               .item(json::number(int64_t(highlight.first)))
                                               .item(json::number(int64_t(highlight.last)))
                                               .done()
                                         : "null");
        } else if (header.kind == KindIcon) {
            element.member("state", json::number(int64_t(gauge.iconState(n))));
        }
        list.item(element.done());
    }
    return list.done();
}

std::string areasJson(const scenario::GaugeSlot& slot)
{
    json::Builder list = json::array();
    const LoadedGauge& gauge = *slot.gauge;
    std::span<const MouseArea> records = gauge.mouseAreaRecords();
    for (size_t index = 0; index < records.size(); ++index) {
        const MouseArea& area = records[index];
        int record = static_cast<int>(index) + 1;
        if (area.kind != AreaChild) {
            continue;
        }
        list.item(
            json::object()
                .member("record", json::number(int64_t(record)))
                .member("name", json::quoted(areaName(slot.names, gauge, record)))
                .member("x", json::number(int64_t(area.x)))
                .member("y", json::number(int64_t(area.y)))
                .member("width", json::number(int64_t(area.width)))
                .member("height", json::number(int64_t(area.height)))
                .member("cursor", json::number(int64_t(area.cursor)))
                .member("event", json::quoted(area.keyEvent != 0 ? scenario::hex(area.keyEvent)
                                                                 : std::string()))
                .done());
    }
    return list.done();
}

std::string gaugeJson(const scenario::GaugeSlot& slot, uint32_t selection)
{
    json::Builder gauge = json::object();
    gauge.member("name", json::quoted(slot.name))
        .member("gauge", json::quoted(slot.gauge->name()))
        .member("installed", json::boolean(slot.installed));
    if (!slot.gauge->elements().empty()) {
        const ElementHeader& root = *slot.gauge->elements()[0].element;
        ImageRecord size = slot.pictures != nullptr ? slot.pictures->bitmapSize(root.bitmapId)
                                                    : slot.gauge->elements()[0].image;
        gauge.member("width", json::number(int64_t(size.width)))
            .member("height", json::number(int64_t(size.height)));
    }
    if (slot.installed) {
        gauge.member("elements", elementsJson(slot, selection)).member("areas", areasJson(slot));
    }
    return gauge.done();
}

}  // namespace

ReplSession::ReplSession(const ScenarioOptions& options)
    : runner_(std::make_unique<scenario::ScenarioRunner>("repl", options, output_))
{
}

ReplSession::~ReplSession() = default;

void ReplSession::note(bool fault, std::string text, std::string event, std::string value)
{
    log_.push_back(LogEntry{++logged_, fault, std::move(text), std::move(event), std::move(value)});
    if (log_.size() > kLogKept) {
        log_.pop_front();
    }
}

std::string ReplSession::answer(const std::string& line)
{
    std::string command = line;
    while (!command.empty() && (command.back() == '\r' || command.back() == '\n')) {
        command.pop_back();
    }
    if (command == "state") {
        return json::object()
            .member("ok", "true")
            .member("version", json::number(int64_t(version_)))
            .member("state", stateJson())
            .done();
    }
    // What each gauge and the aircraft had done wrong before this command.
    std::map<const void*, size_t> faultsBefore;
    for (const auto& slot : runner_->gauges()) {
        faultsBefore[slot.get()] = slot->gauge->faults.size();
    }
    size_t unknownBefore = runner_->aircraft().unknownEvents.size();

    output_.str("");
    runner_->runOne(command);
    ++version_;

    json::Builder events = json::array();
    for (const KeyEventSent& sent : runner_->lineEvents()) {
        std::string name = keyEventName(sent.event);
        events.item(json::object()
                        .member("event", json::quoted(scenario::hex(sent.event)))
                        .member("value", json::quoted(scenario::hex(sent.value)))
                        .member("name", json::quoted(name))
                        .done());
        note(false, name, scenario::hex(sent.event), scenario::hex(sent.value));
    }
    json::Builder faults = json::array();
    for (const auto& slot : runner_->gauges()) {
        const std::vector<std::string>& all = slot->gauge->faults;
        for (size_t n = faultsBefore[slot.get()]; n < all.size(); ++n) {
            std::string text = slot->name + ": " + all[n];
            faults.item(json::quoted(text));
            note(true, text);
        }
    }
    const auto& unknown = runner_->aircraft().unknownEvents;
    for (size_t n = unknownBefore; n < unknown.size(); ++n) {
        std::string text =
            "the simulated aircraft knows no event " + scenario::hex(unknown[n].event);
        faults.item(json::quoted(text));
        note(true, text, scenario::hex(unknown[n].event), scenario::hex(unknown[n].value));
    }
    json::Builder failures = json::array();
    for (const std::string& failure : runner_->lineFailures()) {
        failures.item(json::quoted(failure));
    }
    return json::object()
        .member("ok", json::boolean(runner_->lineFailures().empty()))
        .member("version", json::number(int64_t(version_)))
        .member("failures", failures.done())
        .member("output", json::quoted(output_.str()))
        .member("events", events.done())
        .member("faults", faults.done())
        .done();
}

std::string ReplSession::stateJson()
{
    const SimulatedAircraft& aircraft = runner_->aircraft();
    json::Builder gauges = json::array();
    for (const auto& slot : runner_->gauges()) {
        gauges.item(gaugeJson(*slot, aircraft.selection()));
    }
    json::Builder variables = json::object();
    for (const VariableInfo& variable : namedVariables()) {
        double value = variable.integer ? double(runner_->variables().getInteger(variable.token))
                                        : runner_->variables().getFloat(variable.token);
        variables.member(variable.name, json::number(value));
    }
    json::Builder log = json::array();
    for (auto entry = log_.rbegin(); entry != log_.rend(); ++entry) {
        log.item(json::object()
                     .member("sequence", json::number(int64_t(entry->sequence)))
                     .member("fault", json::boolean(entry->fault))
                     .member("text", json::quoted(entry->text))
                     .member("event", json::quoted(entry->event))
                     .member("value", json::quoted(entry->value))
                     .done());
    }
    std::string bytes;
    std::string error;
    bool haveBlock = runner_->blockBytes(bytes, error);
    return json::object()
        .member("version", json::number(int64_t(version_)))
        .member("current", json::quoted(runner_->current() != nullptr ? runner_->current()->name
                                                                      : std::string()))
        .member("gauges", gauges.done())
        .member("variables", variables.done())
        .member("selection", json::number(int64_t(aircraft.selection())))
        .member("clock", json::number(aircraft.clockSeconds()))
        .member("block", haveBlock ? json::quoted(hexBytes(bytes)) : "null")
        .member("blockError", json::quoted(error))
        .member("log", log.done())
        .done();
}

int runRepl(const ScenarioOptions& options, std::istream& in, std::ostream& out)
{
    ReplSession session(options);
    std::string line;
    while (std::getline(in, line)) {
        out << session.answer(line) << "\n";
        out.flush();
    }
    return 0;
}

}  // namespace host
