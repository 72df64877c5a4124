// What a scenario expects of the gauges, the simulator and the shared block.
#include "host/scenario/scenario_runner.h"

#include "host/aircraft/simulator_names.h"
#include "host/scenario/approved_pictures.h"
#include "host/scenario/name_suggestions.h"

namespace host::scenario {

// Each row ties the word after "expect" to its member function. A new row is enough to make an
// expectation run, appear in the usage line and be suggested for a misspelling. The functions get
// the whole line, "expect" included, so their own arguments begin at words[2].
const ScenarioRunner::Command ScenarioRunner::kExpectations[] = {
    // clang-format off
    {"text", &ScenarioRunner::expectText},
    {"highlight", &ScenarioRunner::expectHighlight},
    {"state", &ScenarioRunner::expectState},
    {"result", &ScenarioRunner::expectResult},
    {"events", &ScenarioRunner::expectEvents},
    {"selection", &ScenarioRunner::expectSelection},
    {"variable", &ScenarioRunner::expectVariable},
    {"area", &ScenarioRunner::expectArea},
    {"block", &ScenarioRunner::expectBlock},
    {"picture", &ScenarioRunner::expectPicture},
    {"screen", &ScenarioRunner::expectScreen},
    {"areas", &ScenarioRunner::expectAreas},
    // clang-format on
};

void ScenarioRunner::expect(const Words& words)
{
    if (words.size() < 2) {
        std::string form = "usage: expect ";
        for (const Command& expectation : kExpectations) {
            // Comparing addresses finds the first row, which gets no bar before it: the line reads
            // "text|highlight|state" and so on.
            form += (&expectation == kExpectations ? "" : "|") + std::string(expectation.name);
        }
        fail(form + " ...");
        return;
    }
    std::vector<std::string> names;
    for (const Command& expectation : kExpectations) {
        if (words[1].text == expectation.name) {
            (this->*expectation.run)(words);
            return;
        }
        names.push_back(expectation.name);
    }
    fail("nothing to expect called " + quoteText(words[1].text) + didYouMean(words[1].text, names));
}

void ScenarioRunner::expectText(const Words& words)
{
    GaugeSlot* slot = nullptr;
    int number = 0;
    // usage has to come first, because element looks at words[2] and the lines below at words[3].
    // element fills in slot and number, which may be used only after it returned true.
    if (!usage(words, 4, 4, "expect text <element> \"<text>\"") ||
        !element(words, 2, slot, number)) {
        return;
    }
    const ElementHeader& header = *slot->gauge->element(number).element;
    // This test must stay ahead of the cast below: the header may be read as a StringElement only
    // when its kind says it is one.
    if (header.kind != KindString) {
        fail(words[2].text + " is not a text box");
        return;
    }
    // A text longer than its box can never be shown: the line is mistaken.
    uint32_t longest = reinterpret_cast<const StringElement&>(header).maxLength;
    if (words[3].text.size() > longest) {
        fail(words[2].text + " shows at most " + std::to_string(longest) + " characters, not " +
             std::to_string(words[3].text.size()) + ": " + quoteText(words[3].text));
        return;
    }
    // The comparison is exact, so case and blanks at either end count. The quotes in the message
    // make such blanks visible.
    std::string actual = slot->gauge->text(number);
    check(actual == words[3].text, "text of " + words[2].text + ": expected " +
                                       quoteText(words[3].text) + ", shown " + quoteText(actual));
}

void ScenarioRunner::expectHighlight(const Words& words)
{
    GaugeSlot* slot = nullptr;
    int number = 0;
    const char* form =
        "expect highlight <element> <first> <last> | expect highlight <element> none";
    if (!usage(words, 4, 5, form) || !element(words, 2, slot, number)) {
        return;
    }
    // "none" keeps this value, and a pair of numbers replaces it. Five words can only be the pair,
    // so with four the last one has to be "none".
    Highlight expected = kNoHighlight;
    if (words.size() == 5) {
        std::optional<int64_t> first = parseInteger(words[3].text);
        std::optional<int64_t> last = parseInteger(words[4].text);
        if (!first || !last) {
            fail(std::string("usage: ") + form);
            return;
        }
        // Only a text box's characters are highlighted, each within its length.
        const ElementHeader& header = *slot->gauge->element(number).element;
        if (header.kind != KindString) {
            fail(words[2].text + " is not a text box");
            return;
        }
        int64_t length = reinterpret_cast<const StringElement&>(header).maxLength;
        // Both ends are character positions counted from 0: a box with a maxLength of 24 accepts 0
        // to 23, and 24 is refused. The numbers are still 64 bits wide here, so they are tested
        // before the narrowing to int below.
        if (*first < 0 || *last < 0 || *first >= length || *last >= length) {
            fail(words[2].text + " has characters 0 to " + std::to_string(length - 1) + ", not " +
                 words[3].text + " " + words[4].text);
            return;
        }
        expected = Highlight{static_cast<int>(*first), static_cast<int>(*last)};
    } else if (words[3].text != "none") {
        fail(std::string("usage: ") + form);
        return;
    }
    Highlight actual = slot->gauge->highlight(number, aircraft_.selection());
    // A pair that any() doesn't regard as a highlight is turned into kNoHighlight, so that it
    // compares equal to a box that shows none.
    if (!expected.any()) {
        expected = kNoHighlight;
    }
    check(actual == expected, "highlight of " + words[2].text + ": expected " +
                                  highlightText(expected) + ", shown " + highlightText(actual));
}

void ScenarioRunner::expectState(const Words& words)
{
    GaugeSlot* slot = nullptr;
    int number = 0;
    if (!usage(words, 4, 4, "expect state <element> <k>") || !element(words, 2, slot, number)) {
        return;
    }
    std::optional<int64_t> expected = parseInteger(words[3].text);
    if (!expected) {
        fail("usage: expect state <element> <k>");
        return;
    }
    // iconState is asked only of an icon, so an element of another kind gives this message and not
    // a number without meaning.
    if (slot->gauge->element(number).element->kind != KindIcon) {
        fail(words[2].text + " is not an icon");
        return;
    }
    uint32_t actual = slot->gauge->iconState(number);
    // The comparison is made in 64 bits, without narrowing the expected number. An expected -1
    // therefore doesn't match a state of 4294967295, but fails.
    check(actual == *expected, "state of " + words[2].text + ": expected " + words[3].text +
                                   ", shown " + std::to_string(actual));
}

void ScenarioRunner::expectResult(const Words& words)
{
    GaugeSlot* slot = nullptr;
    int number = 0;
    if (!usage(words, 4, 4, "expect result <element> <value>") ||
        !element(words, 2, slot, number)) {
        return;
    }
    std::optional<double> expected = parseNumber(words[3].text);
    if (!expected) {
        fail("usage: expect result <element> <value>");
        return;
    }
    // This is the value kept from the callback's last run; the callback isn't called again. A
    // change made by set therefore shows here only after the gauge has run it once more.
    double actual = slot->gauge->element(number).lastResult;
    // The expected value comes from decimal text and the actual one from arithmetic, so the two
    // are compared with a tolerance.
    check(closeEnough(actual, *expected), "result of " + words[2].text + ": expected " +
                                              words[3].text + ", returned " + numberText(actual));
}

void ScenarioRunner::expectEvents(const Words& words)
{
    std::vector<KeyEventSent> expected;
    // "expect events" with nothing after it also leaves the expected list empty, so both spellings
    // ask for no event. The word counts as none only when it stands alone; next to other words it
    // is looked up as an event.
    bool none = words.size() == 3 && words[2].text == "none";
    for (size_t n = 2; n < words.size() && !none; ++n) {
        const std::string& text = words[n].text;
        // Without an equals sign find returns npos, and substr(0, npos) is the whole word, so the
        // event gets the value 0. In "nav1-whole-increase=5" the name ends before the sign and the
        // value is 5.
        size_t equals = text.find('=');
        std::optional<KeyEventId> event = findKeyEvent(text.substr(0, equals));
        std::optional<int64_t> value =
            equals == std::string::npos ? 0 : parseInteger(text.substr(equals + 1));
        if (!event || !value) {
            fail(
                "usage: expect events [<event>[=<value>] ...] | expect events none, each event "
                "a number or a name ('zeltra-host names' lists them); bad " +
                quoteText(text) +
                (event ? "" : didYouMean(text.substr(0, equals), keyEventWords())));
            // A line that can't be read still uses up the events sent so far. Otherwise the next
            // expect events would fail as well, over events that belonged to this one.
            events_.clear();
            eventsDropped_ = 0;
            return;
        }
        // The value is cut to 32 bits, the width in which events are kept, so an expected -1
        // equals 4294967295 sent.
        expected.push_back(
            KeyEventSent{static_cast<uint32_t>(*event), static_cast<uint32_t>(*value)});
    }
    // Order and repeats count: the same event sent twice must be written twice. If events were
    // dropped the list is incomplete, so the expectation fails even when the part that was kept is
    // equal.
    check(
        events_ == expected && eventsDropped_ == 0,
        "events: expected " + eventList(expected) + ", sent " + eventList(events_, eventsDropped_));
    // The list is emptied after a failure too, so each expect events covers just the time since
    // the one before it.
    events_.clear();
    eventsDropped_ = 0;
}

void ScenarioRunner::expectSelection(const Words& words)
{
    if (!usage(words, 3, 3, "expect selection <id>")) {
        return;
    }
    std::optional<int64_t> expected = parseInteger(words[2].text);
    if (!expected) {
        fail("usage: expect selection <id>");
        return;
    }
    // The selection belongs to the simulator, so this needs no gauge to be loaded or installed.
    check(aircraft_.selection() == *expected, "simulator selection: expected " + words[2].text +
                                                  ", found " +
                                                  std::to_string(aircraft_.selection()));
}

void ScenarioRunner::expectVariable(const Words& words)
{
    if (!usage(words, 4, 4, "expect variable <variable> <value>")) {
        return;
    }
    // set reads its variable and value through the same function, so a spelling that set takes can
    // be repeated here.
    std::optional<VariableValue> expected = variableValue(words[2], words[3]);
    if (!expected) {
        return;
    }
    std::string said = "variable " + words[2].text + ": expected " + words[3].text + ", holds ";
    if (expected->variable.integer) {
        uint32_t actual = variables_.getInteger(expected->variable.token);
        // Integers must match in all 32 bits and are shown in hexadecimal, while floats below are
        // allowed the tolerance of closeEnough.
        check(actual == static_cast<uint32_t>(expected->integer), said + hex(actual));
    } else {
        double actual = variables_.getFloat(expected->variable.token);
        check(closeEnough(actual, expected->number), said + numberText(actual));
    }
}

void ScenarioRunner::expectArea(const Words& words)
{
    const char* form = "expect area <x> <y> <area> | expect area <x> <y> none";
    if (!usage(words, 5, 5, form)) {
        return;
    }
    GaugeSlot* slot = installedGauge();
    if (slot == nullptr) {
        // The line is skipped without an installed gauge, but an area's name in it is still
        // checked for a misspelling. "none" is a word of the command and not a name.
        if (words[4].text != "none") {
            checkSkippedName(words[4].text, true);
        }
        return;
    }
    std::optional<double> x = quantity(words[2], Quantity::Coordinate, "expect area x");
    std::optional<double> y =
        x ? quantity(words[3], Quantity::Coordinate, "expect area y") : std::nullopt;
    if (!x || !y) {
        return;
    }
    LoadedGauge& gauge = *slot->gauge;
    // -1 stands for "none", so that one comparison serves both forms of the command.
    int expected = -1;
    if (words[4].text != "none") {
        expected = findAreaRecord(slot->names, gauge, words[4].text);
        // An unknown name has to end the command here. Left at -1 it would mean "none", and the
        // expectation would pass wherever no area takes the point.
        if (expected < 0) {
            fail(slot->name + " has no mouse area " + quoteText(words[4].text) +
                 areaSuggestion(*slot, words[4].text));
            return;
        }
    }
    // Only the hit test is asked. No click is sent, so the expectation changes nothing in the
    // gauge and costs nothing of the work budget.
    int actual = gauge.findArea(static_cast<int32_t>(*x), static_cast<int32_t>(*y));
    auto describe = [&](int record) {
        return record < 0 ? std::string("none") : areaName(slot->names, gauge, record);
    };
    check(actual == expected, "click at (" + words[2].text + ", " + words[3].text + "): expected " +
                                  describe(expected) + ", taken by " + describe(actual));
}

void ScenarioRunner::expectBlock(const Words& words)
{
    if (!usage(words, 4, 4, "expect block <offset> \"<bytes>\"")) {
        return;
    }
    std::optional<int64_t> offset = parseInteger(words[2].text);
    if (!offset || *offset < 0) {
        fail("usage: expect block <offset> \"<bytes>\"");
        return;
    }
    if (!openBlock()) {
        return;
    }
    std::string actual;
    // As many bytes are read as the text has, so the expectation may cover any part of a field. A
    // range that can't be read is a failure of its own and not a mismatch. The block is looked at
    // once; wait is the command for bytes still to come.
    if (!block_.read(static_cast<uint32_t>(*offset), actual, words[3].text.size())) {
        fail(noBytesAt(*offset, words[3].text.size()));
        return;
    }
    check(actual == words[3].text, "block at " + words[2].text + ": expected " +
                                       quoteText(words[3].text) + ", holds " + quoteText(actual));
}

void ScenarioRunner::expectPicture(const Words& words)
{
    // The name is checked before the gauge, so a bad or repeated one is reported even where the
    // picture can't be taken.
    std::optional<std::string> name = pictureName(words);
    if (!name) {
        return;
    }
    GaugeSlot* slot = installedGauge();
    if (slot == nullptr) {
        return;
    }
    RgbImage taken;
    std::string error;
    if (slot->pictures == nullptr) {
        fail("no picture of " + slot->name + ": " + slot->bitmapError);
        return;
    }
    if (!slot->pictures->draw(*slot->gauge, aircraft_.selection(), taken, error)) {
        fail("no picture of " + slot->name + ": " + error);
        return;
    }
    holdTaken(taken, *name);
}

std::optional<std::string> ScenarioRunner::pictureName(const Words& words)
{
    // The second word goes into the messages, so that they name the expectation the line was
    // written with.
    std::string command = "expect " + words[1].text;
    if (words.size() < 3) {
        fail("usage: " + command + " <name>");
        return std::nullopt;
    }
    // Words beyond the first are the rest of one name written with a blank.
    std::string name = words[2].text;
    // "expect picture after click" asks for the picture "after click". The joined name, not its
    // first word, is what the check below judges.
    for (size_t n = 3; n < words.size(); ++n) {
        name += " " + words[n].text;
    }
    std::string error;
    if (!isApprovedPictureName(name, command, error)) {
        fail(error);
        return std::nullopt;
    }
    // The same name at two moments would approve one picture over the other.
    auto [earlier, first] = pictureLines_.emplace(name, line_);
    // emplace leaves an existing entry as it is, so earlier still holds the line that used the
    // name first, and that is the line reported. The map lives as long as the runner, so names are
    // compared across all its gauges.
    if (!first) {
        fail("picture " + name + " is held at line " + std::to_string(earlier->second) +
             " already: give each moment a name of its own");
        return std::nullopt;
    }
    return name;
}

void ScenarioRunner::holdTaken(const RgbImage& taken, const std::string& name)
{
    PictureCheck held =
        holdPicture(taken, fileName_, name, options_.outputDir, options_.updatePictures);
    // The counters record what became of the approved pictures. A comparison that approved nothing
    // comes back as None and leaves them alone.
    switch (held.approval) {
    case PictureCheck::Approval::New:
        ++picturesNew_;
        break;
    case PictureCheck::Approval::Changed:
        ++picturesChanged_;
        break;
    case PictureCheck::Approval::Unchanged:
        ++picturesUnchanged_;
        break;
    case PictureCheck::Approval::None:
        break;
    }
    // A picture can pass and still carry a message, which is printed here. The message of a
    // failure goes to check alone.
    if (held.passed && !held.message.empty()) {
        out_ << held.message << "\n";
    }
    check(held.passed, held.message);
}

}  // namespace host::scenario
