/*
 * Drives one loaded gauge through a random but repeatable session and prints its state after each
 * step. run prepares the shared block, the gauge and the aircraft, prints the starting state as
 * step 0, then lets step roll for an action and carry it out. Key events the gauge sends go to the
 * simulated aircraft, so what the gauge does can feed back into what it later reads. The print
 * methods gather text in lines_, and emit writes it out or folds it into a digest. All chance
 * comes from random_, so adding, dropping or reordering a draw changes every session after that
 * point.
 */
#include "host/trace/trace_session.h"

#include "host/aircraft/simulated_aircraft.h"
#include "host/module/panel_host.h"
#include "host/module/shared_block_view.h"
#include "host/trace/seeded_random.h"
#include "host/trace/trace_line.h"
#include "host/trace/trace_values.h"

#include <algorithm>
#include <vector>

namespace host::trace {

namespace {

class TraceSession {
public:
    TraceSession(const TraceOptions& options, std::FILE* out)
        : options_(options), out_(out), random_(options.seed)
    {
    }

    bool run(std::string& error);

private:
    // One kind of step: taken when the step's roll (0 to 99) is below `below`
    // and the gauge allows it; the first that fits is taken. The rows and
    // their order make the session: a recorded seed replays only while they
    // stay as they are.
    struct StepKind {
        // A running upper bound, not a share: with rows at 28 and 46, a roll of 0 to 27 takes the
        // first and 28 to 45 the second, 18 in 100. A row that is not allowed passes its rolls on
        // to the next allowed one: without a block, rolls 82 to 91 go to the kill row, which then
        // has 12 in 100. The last row must stay at 100 and always allowed, so that no roll is left
        // without a step.
        uint32_t below;
        bool (TraceSession::*allowed)() const;
        void (TraceSession::*take)(Line& did);
    };
    static const StepKind kStepKinds[];

    bool always() const { return true; }
    // Guards setOneVariable, which picks an index below the number of tokens and would divide by
    // zero in the draw if there were none.
    bool watchesVariables() const { return !tokens_.empty(); }
    bool usesBlock() const { return options_.gauge->usesBlock(); }

    void update(Line& did);
    void clickRecord(Line& did);
    void clickPoint(Line& did);
    void setOneVariable(Line& did);
    void setEveryVariable(Line& did);
    void passTime(Line& did);
    void select(Line& did);
    void writeBlock(Line& did);
    void killAndPerhapsInstall(Line& did);
    void installAgain(Line& did);
    void otherRoutine(Line& did);

    void step(uint64_t number);
    void setVariable(uint32_t token, uint64_t bits);
    void measureGauge();

    void print();
    void printVariables();
    void printElements();
    void printEventsAndFaults();
    void printBlock();
    void emit();

    // Held by reference, so the caller's options must outlive the session.
    const TraceOptions& options_;
    std::FILE* out_;
    SeededRandom random_;
    // Declared before aircraft_, which is constructed from it. gauge_ comes after both and so is
    // destroyed before them, while the aircraft its key event callback uses still exists.
    Variables variables_;
    SimulatedAircraft aircraft_{variables_};
    LoadedGauge gauge_;
    SharedBlockView block_;
    bool installed_ = false;
    std::vector<uint32_t> tokens_;
    uint32_t mouseRecords_ = 0;  // the list's end included: a click there is one a host could make
    int32_t spanX_ = 0;
    int32_t spanY_ = 0;
    // Text gathered since the last emit, which empties it.
    std::string lines_;
    uint64_t digest_ = kDigestStart;
    uint64_t lastStep_ = 0;
};

// clang-format off
const TraceSession::StepKind TraceSession::kStepKinds[] = {
    // below  allowed                            take
    {  28,    &TraceSession::always,             &TraceSession::update},
    {  46,    &TraceSession::always,             &TraceSession::clickRecord},
    {  54,    &TraceSession::always,             &TraceSession::clickPoint},
    {  70,    &TraceSession::watchesVariables,   &TraceSession::setOneVariable},
    {  72,    &TraceSession::always,             &TraceSession::setEveryVariable},
    {  78,    &TraceSession::always,             &TraceSession::passTime},
    {  82,    &TraceSession::always,             &TraceSession::select},
    {  92,    &TraceSession::usesBlock,          &TraceSession::writeBlock},
    {  94,    &TraceSession::always,             &TraceSession::killAndPerhapsInstall},
    {  95,    &TraceSession::always,             &TraceSession::installAgain},
    { 100,    &TraceSession::always,             &TraceSession::otherRoutine},
};
// clang-format on

bool TraceSession::run(std::string& error)
{
    if (usesBlock()) {
        // The display's side, opened first and cleared, so every run starts
        // from the block a machine just started would give.
        if (!block_.open(kNdLinkBlockName, kNdLinkBlockSize, error)) {
            return false;
        }
        block_.write(0, std::string(kNdLinkBlockSize, '\0'));
    }
    if (!gauge_.load(options_.modulePath)) {
        error = gauge_.error();
        return false;
    }
    gauge_.useVariables(variables_);
    // Connected before install, so that a key event sent during installation reaches the aircraft
    // too. The callback keeps this pointer, so the session must stay where it is while the gauge
    // can call it.
    gauge_.onKeyEvent = [this](KeyEventId event, uint32_t value) { aircraft_.apply(event, value); };
    gauge_.install();
    installed_ = true;
    // Measured once, after the first install; later installs keep these tokens and click ranges.
    measureGauge();

    lines_ = "trace ";
    Line(lines_)
        .text(options_.gauge->shortName)
        .text(" seed ")
        .number(static_cast<int64_t>(options_.seed))
        .end();
    print();
    for (uint64_t number = 1; number <= options_.steps; ++number) {
        step(number);
    }
    if (installed_) {
        gauge_.kill();
    }
    return true;
}

void TraceSession::measureGauge()
{
    tokens_ = gauge_.watchedTokens();
    std::span<const MouseArea> records = gauge_.mouseAreaRecords();
    // The spans reach the furthest right and bottom edges of the areas: one at x 10 with width 30
    // gives spanX_ 40, and clickPoint then draws x from -20 to 60, so some clicks miss on every
    // side.
    for (const MouseArea& area : records) {
        spanX_ = std::max(spanX_, area.x + area.width);
        spanY_ = std::max(spanY_, area.y + area.height);
    }
    mouseRecords_ = static_cast<uint32_t>(records.size()) + 1;
}

void TraceSession::step(uint64_t number)
{
    std::string did;
    Line line(did);
    // Drawn even when the gauge is not installed and the roll goes unused, so each step begins by
    // using up exactly one number.
    uint32_t roll = random_.below(100);
    if (!installed_) {
        gauge_.install();
        installed_ = true;
        line.text("install");
    } else {
        for (const StepKind& kind : kStepKinds) {
            if (roll < kind.below && (this->*kind.allowed)()) {
                (this->*kind.take)(line);
                break;
            }
        }
    }
    lastStep_ = number;
    lines_ += "#";
    // did may be passed as a C string because block bytes enter it through quoted, which writes a
    // zero byte as \x00; a raw zero would cut the line short.
    Line(lines_).number(static_cast<int64_t>(number)).text(" ").text(did.c_str()).end();
    print();
}

// ---- The kinds of step -----------------------------------------------------------------

void TraceSession::update(Line& did)
{
    gauge_.update();
    did.text("update");
}

void TraceSession::clickRecord(Line& did)
{
    // Records count from 1: with three of them mouseRecords_ is 4, and the draw gives 1 to 4, the
    // last being one past the records.
    uint32_t record = 1 + random_.below(mouseRecords_);
    gauge_.clickArea(record);
    did.text("click area ").number(record);
}

void TraceSession::clickPoint(Line& did)
{
    // x and y are drawn in statements of their own, because C++ does not fix the order in which a
    // call's arguments are evaluated, and another compiler could swap the two.
    int32_t x = random_.between(-20, spanX_ + 20);
    int32_t y = random_.between(-20, spanY_ + 20);
    gauge_.clickAt(x, y);
    did.text("click ").number(x).text(" ").number(y);
}

void TraceSession::setVariable(uint32_t token, uint64_t bits)
{
    // The value is stored first, so the aircraft already finds the new bits when told of the
    // write.
    variables_.setBits(token, bits);
    aircraft_.variableWritten(token);
}

void TraceSession::setOneVariable(Line& did)
{
    uint32_t token = tokens_[random_.below(static_cast<uint32_t>(tokens_.size()))];
    uint64_t bits = hostileValue(random_);
    setVariable(token, bits);
    did.text("set ").number(token).text(" ").hex(bits, 16);
}

void TraceSession::setEveryVariable(Line& did)
{
    // One draw serves every token, so the number of variables does not affect the draws that
    // follow. With no tokens the value is still drawn and printed.
    uint64_t bits = hostileValue(random_);
    for (uint32_t token : tokens_) {
        setVariable(token, bits);
    }
    did.text("set all ").hex(bits, 16);
}

// The draw runs from 0 to 14400 quarters, thus 0 to 3600 seconds. Quarters are exact in binary, so
// the division gives the same bits on every build.
void TraceSession::passTime(Line& did)
{
    // Whole and quarter seconds, up to an hour, then an update.
    double seconds = static_cast<double>(random_.below(4 * 3600 + 1)) / 4.0;
    aircraft_.advanceClock(seconds);
    gauge_.update();
    did.text("advance ").hex(bitsOf(seconds), 16).text(" and update");
}

void TraceSession::select(Line& did)
{
    uint32_t selection = random_.below(24);
    aircraft_.select(selection);
    did.text("select ").number(selection);
}

void TraceSession::writeBlock(Line& did)
{
    if (random_.chance(75)) {
        uint32_t field = random_.below(3);
        uint32_t offset = kNdLinkFieldsBegin + kNdLinkFieldLength * field;
        std::string bytes = fieldBytes(random_, field);
        block_.write(offset, bytes);
        did.text("write field ").number(offset).text(" ").quoted(bytes);
    } else {
        uint32_t offset = random_.below(kNdLinkBlockSize);
        // The length is limited by the room left after offset: in a block of 100 bytes, offset 90
        // allows 1 to 10 bytes, so the write never passes the end.
        uint32_t length = 1 + random_.below(kNdLinkBlockSize - offset);
        std::string bytes;
        for (uint32_t n = 0; n < length; ++n) {
            bytes += static_cast<char>(random_.below(256));
        }
        block_.write(offset, bytes);
        did.text("write block ").number(offset).text(" ").quoted(bytes);
    }
}

void TraceSession::killAndPerhapsInstall(Line& did)
{
    gauge_.kill();
    // If the even chance below does not install it again, the gauge stays out until the next step,
    // which does nothing but install it.
    installed_ = false;
    did.text("kill");
    if (random_.chance(50)) {
        gauge_.install();
        installed_ = true;
        did.text(" and install");
    }
}

void TraceSession::installAgain(Line& did)
{
    // Installs over a gauge that is already installed, with no kill between; installed_ is true
    // whenever this step is taken.
    gauge_.install();
    did.text("install again");
}

void TraceSession::otherRoutine(Line& did)
{
    switch (random_.below(4)) {
    case 0:
        gauge_.query();
        did.text("query");
        break;
    case 1:
        gauge_.initialize();
        did.text("initialize");
        break;
    case 2: {
        uint32_t phase = random_.below(8);
        gauge_.generate(phase);
        did.text("generate ").number(phase);
        break;
    }
    default:
        gauge_.draw();
        did.text("draw");
        break;
    }
}

// ---- The printout ------------------------------------------------------------------------

void TraceSession::print()
{
    printVariables();
    printElements();
    printEventsAndFaults();
    if (usesBlock()) {
        printBlock();
    }
    emit();
}

void TraceSession::printVariables()
{
    Line vars(lines_);
    vars.text("vars");
    for (uint32_t token : tokens_) {
        // Raw bits keep apart what a decimal number would blur, such as 0.0 and -0.0, or two NaNs
        // with different payloads.
        vars.text(" ").number(token).text("=").hex(variables_.getBits(token), 16);
    }
    vars.end();
    Line(lines_).text("sel ").number(aircraft_.selection()).end();
}

void TraceSession::printElements()
{
    const std::vector<ElementState>& elements = gauge_.elements();
    // n is the element's index in the whole list. Kinds other than text and icon print nothing, so
    // the printed numbers may have gaps.
    for (size_t n = 0; n < elements.size(); ++n) {
        const ElementState& state = elements[n];
        if (state.element->kind == KindString) {
            Highlight shown = gauge_.highlight(n, aircraft_.selection());
            Line(lines_)
                .number(static_cast<int64_t>(n))
                .text(" text ")
                .quoted(gauge_.text(n))
                .text(" hl ")
                .number(shown.first)
                .text(" ")
                .number(shown.last)
                .text(" ret ")
                .hex(bitsOf(state.lastResult), 16)
                .end();
        } else if (state.element->kind == KindIcon) {
            Line(lines_)
                .number(static_cast<int64_t>(n))
                .text(" state ")
                .number(state.iconState)
                .text(" ret ")
                .hex(bitsOf(state.lastResult), 16)
                .end();
        }
    }
}

// Everything since the last print; then let go, so that a long session keeps
// no growing record.
void TraceSession::printEventsAndFaults()
{
    for (const KeyEventSent& sent : gauge_.keyEvents) {
        Line(lines_).text("key ").hex(sent.event, 8).text(" ").hex(sent.value, 8).end();
    }
    for (const KeyEventSent& unknown : aircraft_.unknownEvents) {
        Line(lines_).text("unknown event ").hex(unknown.event, 8).end();
    }
    for (const std::string& fault : gauge_.faults) {
        Line(lines_).text("fault ").quoted(fault).end();
    }
    gauge_.keyEvents.clear();
    gauge_.faults.clear();
    // Service calls are not printed, but they are dropped here too so that they do not pile up.
    gauge_.serviceCalls.clear();
    aircraft_.unknownEvents.clear();
}

void TraceSession::printBlock()
{
    std::string bytes;
    block_.read(0, bytes, kNdLinkBlockSize);
    Line block(lines_);
    block.text("block ");
    for (unsigned char c : bytes) {
        block.hex(c, 2);
    }
    block.end();
}

// The step's lines as they are, or folded into the digest.
void TraceSession::emit()
{
    if (options_.digestEvery == 0) {
        // Steps before printFrom still run, since later ones depend on the state they leave; only
        // their text is dropped. The heading belongs to step 0, so it shows only when printFrom is
        // 0.
        if (lastStep_ >= options_.printFrom) {
            std::fwrite(lines_.data(), 1, lines_.size(), out_);
        }
    } else {
        digest_ = digestOf(digest_, lines_);
        // With digestEvery 100 and 250 steps, digests come at steps 0, 100, 200 and 250; the last
        // covers the incomplete stretch.
        if (lastStep_ % options_.digestEvery == 0 || lastStep_ == options_.steps) {
            std::string line = "#";
            Line(line)
                .number(static_cast<int64_t>(lastStep_))
                .text(" digest ")
                .hex(digest_, 16)
                .end();
            std::fwrite(line.data(), 1, line.size(), out_);
            // Each digest starts afresh, so a difference between two runs shows in the stretch
            // where it arose, and later digests agree again if the states do.
            digest_ = kDigestStart;
        }
    }
    lines_.clear();
}

}  // namespace

// The session lives only for this call. out is written to but left open for the caller, and error
// is set when the block cannot be opened or the module cannot be loaded.
bool runTrace(const TraceOptions& options, std::FILE* out, std::string& error)
{
    TraceSession session(options, out);
    return session.run(error);
}

}  // namespace host::trace
