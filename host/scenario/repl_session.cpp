/*
 * Turns each input line into one JSON answer for a session that lives as long as its input.
 * answer() picks the route: the state, a JSON request, playing and stepping a scenario, a replay,
 * or a single command through run(). run() and replay() share perform(), which hands the command
 * to the runner, counts the version and makes log entries and faults of what is new since before
 * it. state() reads the runner afresh, reusing mouse areas and pictures while what they were made
 * from stands. The runner's line events and failures and output_ belong to the last command, so
 * they are read before the next one.
 */
#include "host/scenario/repl_session.h"

#include "host/aircraft/simulator_names.h"
#include "host/common/latin1_text.h"
#include "host/render/png_writer.h"
#include "host/scenario/scenario_runner.h"
#include "host/scenario/sent_events.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace host {

namespace {

// What a session playing a scenario answers to any other command.
constexpr char kPlaying[] = "a scenario is playing: step it (step, step-to N, step-to failure)";

using nlohmann::json;

// The log keeps its newest entries (repeats counted in one), as many as a
// page shows at a glance and no more: every state carries them.
constexpr size_t kLogKept = 100;

// Any bytes as a JSON string, each byte one character.
json text(std::string_view bytes)
{
    return latin1ToUtf8(bytes);
}

std::string hexBytes(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // Unsigned, so that a byte above 0x7F gives an index of 0 to 15 and not a negative one: 0xA5
    // becomes "a5".
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 0xF];
    }
    return hex;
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

// The result is also what drawPictures() compares to decide whether a picture still stands, so
// whatever changes a gauge's look has to show up in it.
json elementsJson(const scenario::GaugeSlot& slot, uint32_t selection)
{
    json list = json::array();
    LoadedGauge& gauge = *slot.gauge;
    // Element 0 is the root, whose bitmap gives the gauge its size in gaugeJson(); the list starts
    // after it.
    for (size_t n = 1; n < gauge.elements().size(); ++n) {
        const ElementHeader& header = *gauge.element(n).element;
        json element = {{"number", n},
                        {"name", text(elementName(slot.names, n))},
                        {"kind", kindName(header.kind)},
                        {"x", header.x},
                        {"y", header.y}};
        if (header.kind == KindString) {
            Highlight highlight = gauge.highlight(n, selection);
            // The cast holds only under the kind check above: the header is the front part of a
            // larger record, and only a KindString one has the box fields.
            const auto& box = reinterpret_cast<const StringElement&>(header);
            element["width"] = box.boxWidth;
            element["height"] = box.boxHeight;
            element["text"] = text(gauge.text(n));
            element["highlight"] =
                highlight.any() ? json::array({highlight.first, highlight.last}) : json();
        } else if (header.kind == KindIcon) {
            element["state"] = gauge.iconState(n);
        }
        list.push_back(std::move(element));
    }
    return list;
}

json areasJson(const scenario::GaugeSlot& slot)
{
    json list = json::array();
    const LoadedGauge& gauge = *slot.gauge;
    std::span<const MouseArea> records = gauge.mouseAreaRecords();
    for (size_t index = 0; index < records.size(); ++index) {
        const MouseArea& area = records[index];
        // Records are numbered from 1, and skipped ones count too: if the first is no AreaChild,
        // the second is still listed as record 2. areaName() takes the same numbering from
        // findArea() in clickedArea().
        int record = static_cast<int>(index) + 1;
        if (area.kind != AreaChild) {
            continue;
        }
        list.push_back({{"record", record},
                        {"name", text(areaName(slot.names, gauge, record))},
                        {"x", area.x},
                        {"y", area.y},
                        {"width", area.width},
                        {"height", area.height},
                        {"cursor", area.cursor},
                        {"event", area.keyEvent != 0 ? scenario::hex(area.keyEvent) : ""}});
    }
    return list;
}

// A gauge's mouse areas as JSON, made again only when its records change:
// they seldom do, and a state is made at every click.
const json& areasOf(const scenario::GaugeSlot& slot, ReplAreas& made)
{
    std::span<const MouseArea> records = slot.gauge->mouseAreaRecords();
    std::string bytes(reinterpret_cast<const char*>(records.data()), records.size_bytes());
    // A first call makes an empty entry here. References into a std::map survive later insertions,
    // so the one returned stays good, but its content changes when the same gauge's records do.
    auto& [standing, areas] = made[slot.gauge.get()];
    // The null test matters for a gauge without records: its bytes are empty, as a new entry's
    // are, and without the test the areas would stay null instead of becoming an empty array.
    if (areas.is_null() || standing != bytes) {
        standing = std::move(bytes);
        areas = areasJson(slot);
    }
    return areas;
}

json gaugeJson(const scenario::GaugeSlot& slot, uint32_t selection, ReplAreas& areas)
{
    json gauge = {{"name", text(slot.name)},
                  {"gauge", text(slot.gauge->name())},
                  {"installed", slot.installed}};
    if (!slot.gauge->elements().empty()) {
        const ElementHeader& root = *slot.gauge->elements()[0].element;
        // Without pictures to ask, the size comes from the image record kept with the root
        // element.
        ImageRecord size = slot.pictures != nullptr ? slot.pictures->bitmapSize(root.bitmapId)
                                                    : slot.gauge->elements()[0].image;
        gauge["width"] = size.width;
        gauge["height"] = size.height;
    }
    // A gauge not installed is listed by name and size alone; drawPictures() passes over it for
    // the same reason.
    if (slot.installed) {
        gauge["elements"] = elementsJson(slot, selection);
        gauge["areas"] = areasOf(slot, areas);
    }
    return gauge;
}

// A number as JSON: infinities and NaN, which JSON has not, as null.
json number(double value)
{
    return std::isfinite(value) ? json(value) : json();
}

}  // namespace

// output_ is declared before runner_, so it exists when the runner is given it and is destroyed
// after the runner. Keep that order in the class.
ReplSession::ReplSession(const ScenarioOptions& options, const std::string& pictureDir)
    : runner_(std::make_unique<scenario::ScenarioRunner>("repl", options, output_)),
      pictureDir_(pictureDir),
      options_(options)
{
}

// Defined here because the header only declares ScenarioRunner, and the unique_ptr needs the whole
// type to delete it.
ReplSession::~ReplSession() = default;

// Compares counts alone, which works because each fault is also among the failures: 2 failures and
// 2 faults let the rest run, 3 and 2 mean that something else failed too.
bool ReplSession::stopsTheRest(size_t failures, size_t faults)
{
    return failures != 0 && failures != faults;
}

void ReplSession::note(LogEntry entry)
{
    // Callers pass 0 and the number is given here. A repeat uses one up as well, so a program can
    // see that an entry it already has was counted again: the same entry three times in a fresh
    // log is one entry of sequence 3, count 3.
    entry.sequence = ++logged_;
    if (!log_.empty()) {
        LogEntry& newest = log_.back();
        // Only the newest entry is compared, so A, B, A stays three entries and the log keeps its
        // order.
        if (newest.gauge == entry.gauge && newest.fault == entry.fault &&
            newest.text == entry.text && newest.events == entry.events) {
            newest.sequence = entry.sequence;
            ++newest.count;
            return;
        }
    }
    log_.push_back(std::move(entry));
    if (log_.size() > kLogKept) {
        log_.pop_front();
    }
}

// For `click <x> <y>`: the area the hit test of the current gauge chooses
// there, by name, or null; for `click screen ...` the screen's. Nothing for
// any other line.
json ReplSession::clickedArea(const std::string& line)
{
    std::vector<Word> words;
    std::string error;
    if (!splitWords(line, words, error) || words.size() < 3 || words[0].text != "click") {
        // An empty object rather than null, so that run() can merge it into the answer and add
        // nothing.
        return json::object();
    }
    // Taken before the exact count below, since the screen form has a word more than the three
    // allowed there.
    if (words[1].text == "screen") {
        return screenClickArea(words);
    }
    if (words.size() != 3) {
        return json::object();
    }
    std::optional<int64_t> x = parseInteger(words[1].text);
    std::optional<int64_t> y = parseInteger(words[2].text);
    const scenario::GaugeSlot* slot = runner_->current();
    if (!x || !y || slot == nullptr || !slot->installed) {
        return json::object();
    }
    int record = slot->gauge->findArea(static_cast<int32_t>(*x), static_cast<int32_t>(*y));
    return {{"area", record > 0 ? text(areaName(slot->names, *slot->gauge, record)) : json()}};
}

void ReplSession::keepPicture(Picture& picture, RgbImage image)
{
    // A new image each time, never a change to the old one, because reportedPictures_ may still
    // share it. The number rises for an empty image too, which tells a reader that the drawing
    // failed.
    picture.image = std::make_shared<const RgbImage>(std::move(image));
    ++picture.number;
}

void ReplSession::writePicture(Picture& picture, const std::string& name)
{
    // A picture that could not be drawn leaves the file before it alone.
    if (picture.written == picture.number || picture.image->width() == 0) {
        return;
    }
    // Marked before the attempt, so each picture is written at most once; a new number makes it
    // due again.
    picture.written = picture.number;
    writePng(*picture.image, pictureDir_ + "/" + name + ".png", picture.error);
}

json ReplSession::answer(const std::string& line)
{
    std::string command = line;
    // std::getline takes only the newline, so a line that ended in "\r\n" still carries its "\r".
    while (!command.empty() && (command.back() == '\r' || command.back() == '\n')) {
        command.pop_back();
    }
    // Ahead of the check for a playing scenario, as the state may be asked for at any time.
    if (command == "state") {
        return {{"ok", true}, {"version", version_}, {"state", state()}};
    }
    if (command.starts_with("{")) {
        return batch(command);
    }
    std::vector<Word> words;
    std::string error;
    // A quoted first word is not taken for one of these commands. Such a line, or one that does
    // not split into words, falls through to the end of the method.
    if (splitWords(command, words, error) && !words.empty() && !words[0].quoted) {
        if (words[0].text == "play") {
            bool gaugesOnly = words.size() == 3 && words[2].text == "gauges-only";
            return words.size() == 2 || gaugesOnly ? play(words[1].text, gaugesOnly)
                                                   : refused("usage: play <file> [gauges-only]");
        }
        if (words[0].text == "step" || words[0].text == "step-to") {
            return step(words);
        }
        // During a play this is passed over, and the line meets the same refusal as other commands
        // below.
        if (words[0].text == "replay" && playing_.empty()) {
            return replay(words);
        }
    }
    if (!playing_.empty()) {
        return refused(kPlaying);
    }
    return run(command);
}

json ReplSession::batch(const std::string& line)
{
    // With false as the last argument, bad JSON gives a discarded value instead of throwing. It is
    // no object, so commands becomes end() and is not dereferenced in the check below.
    json request = json::parse(line, nullptr, false);
    auto commands = request.is_object() ? request.find("commands") : request.end();
    if (request.is_discarded() || !request.is_object() || commands == request.end() ||
        !commands->is_array()) {
        return {
            {"ok", false},
            {"failures",
             json::array(
                 {"a request line is {\"commands\": [...], \"state\": true|false|\"changes\"}"})}};
    }
    // While a scenario plays, a request may only ask for the state.
    if (!playing_.empty() && !commands->empty()) {
        return refused(kPlaying);
    }
    json answers = json::array();
    bool ok = true;
    for (const json& command : *commands) {
        // Anything but a string becomes an empty one, which the next line turns down, so a number
        // among the commands is refused like a command with a line break.
        std::string text = command.is_string() ? command.get<std::string>() : std::string();
        bool oneLine = !text.empty() && isOneLineOfText(text);
        // The refusal has one failure and no faults, so stopsTheRest() ends the request at it.
        json answer = oneLine ? run(text)
                              : json{{"ok", false},
                                     {"failures", json::array({"a command is one line of text"})},
                                     {"faults", json::array()}};
        // Both counts are read before the answer is moved into the list. A command whose failures
        // are all gauge faults has ok false in its own answer but leaves the request's ok true.
        bool stops = stopsTheRest(answer["failures"].size(), answer["faults"].size());
        ok = ok && !stops;
        answers.push_back(std::move(answer));
        if (stops) {
            break;
        }
    }
    json answer = {{"ok", ok}, {"version", version_}, {"answers", std::move(answers)}};
    auto asked = request.find("state");
    // Reached also when a command stopped the rest, so the state is the one after the last command
    // that ran.
    if (asked != request.end() && *asked == "changes") {
        answer.update(changes(request.value("afresh", false)));
    } else if (asked != request.end() && *asked == true) {
        answer["state"] = state();
    }
    return answer;
}

json ReplSession::run(const std::string& command)
{
    // Before perform(), because the command may itself change the areas or the current gauge, and
    // the answer has to name what lay under the point when clicked.
    json clicked = clickedArea(command);
    json faults = perform(command);
    json events = json::array();
    for (const KeyEventSent& sent : runner_->lineEvents()) {
        events.push_back({{"event", scenario::hex(sent.event)},
                          {"value", scenario::hex(sent.value)},
                          {"name", keyEventName(sent.event)}});
    }
    json failures = json::array();
    for (const std::string& failure : runner_->lineFailures()) {
        failures.push_back(text(failure));
    }
    json answer = {{"ok", runner_->lineFailures().empty()}, {"version", version_},
                   {"failures", std::move(failures)},       {"output", text(output_.str())},
                   {"events", std::move(events)},           {"faults", std::move(faults)}};
    answer.update(clicked);
    return answer;
}

// Finds what is new by size: fault lists are measured before the command, and whatever lies beyond
// the old size afterwards is this command's. With 3 faults before and 5 after, those at 3 and 4
// are reported.
json ReplSession::perform(const std::string& command)
{
    // What each gauge and the aircraft had done wrong before this command.
    std::map<const void*, size_t> faultsBefore;
    for (const auto& slot : runner_->gauges()) {
        faultsBefore[slot.get()] = slot->gauge->faults.size();
    }
    size_t unknownBefore = runner_->aircraft().unknownEvents.size();
    bool panelBefore = runner_->panel() != nullptr;

    // Emptied first, so that the answer's output holds this command's text alone.
    output_.str("");
    runner_->runOne(command);
    // Counted whether or not the command succeeded, since a failed one may have changed the
    // session too.
    ++version_;

    // Asked for after the run, so a command that changes the current gauge has its events logged
    // under the new one.
    const scenario::GaugeSlot* current = runner_->current();
    std::string gaugeName = current != nullptr ? current->name : std::string();
    // The log names the events by what they do for the gauge that took the
    // command.
    for (const SentEvents& described :
         describeSentEvents(current != nullptr ? current->names : nullptr, runner_->lineEvents())) {
        note(LogEntry{0, gaugeName, false, described.meaning, sentEventsText(described.events), 1});
    }
    json faults = json::array();
    for (const auto& slot : runner_->gauges()) {
        const std::vector<std::string>& all = slot->gauge->faults;
        // A gauge the command loaded has no entry yet; the lookup makes one of 0, so all its
        // faults count as new.
        for (size_t n = faultsBefore[slot.get()]; n < all.size(); ++n) {
            std::string fault = slot->name + ": " + all[n];
            faults.push_back(text(fault));
            note(LogEntry{0, slot->name, true, fault, {}, 1});
        }
    }
    const auto& unknown = runner_->aircraft().unknownEvents;
    for (size_t n = unknownBefore; n < unknown.size(); ++n) {
        std::string fault =
            "the simulated aircraft knows no event " + scenario::hex(unknown[n].event);
        faults.push_back(text(fault));
        KeyEventSent sent{unknown[n].event, unknown[n].value};
        note(LogEntry{0, gaugeName, true, fault, sentEventsText({&sent, 1}), 1});
    }
    // Only the command that takes the session from no panel to an open one reports them; later
    // commands do not repeat them.
    if (!panelBefore && runner_->panel() != nullptr) {
        notePanelMistakes(faults);
    }
    return faults;
}

void ReplSession::drawPictures(json& gauges, bool write)
{
    for (size_t n = 0; n < runner_->gauges().size(); ++n) {
        const scenario::GaugeSlot& slot = *runner_->gauges()[n];
        // Matched by position: state() fills gauges from the same list in the same order, and
        // nothing may be added or dropped in between.
        json& shown = gauges[n];
        if (!slot.installed) {
            continue;
        }
        Picture& picture = pictures_[slot.name];
        // A picture is drawn from the elements' texts, highlights and
        // states over the module's records: while those stand, it stands.
        if (picture.gauge != slot.gauge.get() || picture.drawnFrom != shown["elements"]) {
            picture.gauge = slot.gauge.get();
            picture.drawnFrom = shown["elements"];
            picture.error.clear();
            RgbImage image;
            bool drawn = false;
            if (slot.pictures == nullptr) {
                picture.error = slot.bitmapError.empty() ? "no bitmaps" : slot.bitmapError;
            } else {
                drawn = slot.pictures->draw(*slot.gauge, runner_->aircraft().selection(), image,
                                            picture.error);
            }
            // A failed drawing is kept as an empty image. As drawnFrom is already set, it is not
            // tried again until the elements change.
            keepPicture(picture, drawn ? std::move(image) : RgbImage());
        }
        // Before the error is looked at below, because writing the file can set it as well.
        if (write) {
            writePicture(picture, slot.name);
        }
        shown["picture"] = picture.number;
        if (!picture.error.empty()) {
            shown["pictureError"] = text(picture.error);
        }
    }
}

json ReplSession::state(bool writePictures)
{
    const SimulatedAircraft& aircraft = runner_->aircraft();
    json gauges = json::array();
    for (const auto& slot : runner_->gauges()) {
        gauges.push_back(gaugeJson(*slot, aircraft.selection(), areas_));
    }
    if (!pictureDir_.empty()) {
        // Puts the picture numbers and errors into gauges, so it comes before panelState(), which
        // is given them, and before they are moved into the answer.
        drawPictures(gauges, writePictures);
    }
    json panel = panelState(gauges, writePictures);
    json variables = json::object();
    for (const VariableInfo& variable : namedVariables()) {
        double value = variable.integer ? double(runner_->variables().getInteger(variable.token))
                                        : runner_->variables().getFloat(variable.token);
        variables[variable.name] = number(value);
    }
    json log = json::array();
    // Newest first, the reverse of how log_ is kept.
    for (auto entry = log_.rbegin(); entry != log_.rend(); ++entry) {
        log.push_back({{"sequence", entry->sequence},
                       {"gauge", text(entry->gauge)},
                       {"fault", entry->fault},
                       {"text", text(entry->text)},
                       {"events", entry->events},
                       {"count", entry->count}});
    }
    std::string bytes;
    std::string error;
    // When the bytes cannot be had, "block" is null and blockError says why, so an empty block and
    // a missing one stay apart.
    bool haveBlock = runner_->blockBytes(bytes, error);
    const scenario::GaugeSlot* current = runner_->current();
    return {{"version", version_},
            {"current", text(current != nullptr ? current->name : std::string())},
            {"gauges", std::move(gauges)},
            {"variables", std::move(variables)},
            {"selection", aircraft.selection()},
            {"clock", number(aircraft.clockSeconds())},
            {"block", haveBlock ? json(hexBytes(bytes)) : json()},
            {"blockError", text(error)},
            {"log", std::move(log)},
            {"panel", std::move(panel)},
            {"play", playState()}};
}

// Without an indent dump() puts no line breaks in, and those inside texts are escaped, so one
// answer is always one line. Bytes that are not UTF-8 are replaced instead of throwing, which
// would end the session.
std::string replLine(const json& answer)
{
    // ASCII only: every character above U+007F as an escape, so that no
    // code page between the two programs can change a byte.
    return answer.dump(-1, ' ', true, json::error_handler_t::replace);
}

int runRepl(const ScenarioOptions& options, const std::string& pictureDir, std::istream& in,
            std::ostream& out)
{
    ReplSession session(options, pictureDir);
    std::string line;
    while (std::getline(in, line)) {
        out << replLine(session.answer(line)) << "\n";
        // The program at the other end may wait for this answer before it sends its next line;
        // left in the buffer, it would stall both.
        out.flush();
    }
    // Failed commands show in their answers only; the end of the input is a normal end.
    return 0;
}

}  // namespace host
