/*
 * Runs one loaded gauge and aborts the process at the first check that fails. Calls to the gauge's
 * routines stand between beginCall, which copies the shared block, and endCall, which checks the
 * texts and compares the block with that copy under a rule chosen for the call. Inside such a
 * call, wrapped string and icon callbacks make the same checks as soon as they return. The
 * constructor loads and installs the gauge, then wraps its callbacks, and only then opens its own
 * view of the block.
 */
#include "fuzz/fuzz_harness.h"

#include "host/module/gauge_names.h"
#include "testing/block_object.h"

#include <sys/mman.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// ---- Wrapped callbacks -------------------------------------------------------------
// The host calls each element's callback through its record; the harness puts a
// wrapper of its own there that calls the gauge's routine, then checks.

constexpr size_t kMaxElements = 64;

// The wrappers are plain functions with no object to hold, so they find the harness here. It and
// the saved callbacks are shared by the whole process: a second harness would overwrite those of
// the first.
FuzzHarness* activeHarness = nullptr;
StringCallback stringCallbacks[kMaxElements];
IconCallback iconCallbacks[kMaxElements];

// One function exists for each element number, because the argument does not tell whose callback
// is running. The number finds both the routine to call and the text to check.
template <size_t Element>
double GAUGE_CALL checkedString(double firstSourceValue)
{
    double result = stringCallbacks[Element](firstSourceValue);
    activeHarness->afterCallback(Element);
    return result;
}

template <size_t Element>
double GAUGE_CALL checkedIcon(SourceVariable* source)
{
    double result = iconCallbacks[Element](source);
    activeHarness->afterCallback(Element);
    return result;
}

// Expands 0 to 63 into the addresses of 64 wrappers, so that entry n belongs to element n.
template <size_t... Elements>
constexpr std::array<StringCallback, kMaxElements> stringWrappers(std::index_sequence<Elements...>)
{
    return {&checkedString<Elements>...};
}

template <size_t... Elements>
constexpr std::array<IconCallback, kMaxElements> iconWrappers(std::index_sequence<Elements...>)
{
    return {&checkedIcon<Elements>...};
}

constexpr auto kStringWrappers = stringWrappers(std::make_index_sequence<kMaxElements>());
constexpr auto kIconWrappers = iconWrappers(std::make_index_sequence<kMaxElements>());

// Has to be the byte the host fills a text buffer with before a callback; otherwise a buffer left
// alone would be judged as a text.
constexpr char kPoison = static_cast<char>(0xCC);
// Wrappers pass 0 to 63, so 64 cannot be mistaken for an element.
constexpr size_t kEveryElement = kMaxElements;

// A namespace of its own for every fuzzing process, so that no run meets the
// real block, another run's or a test's; its block is gone at exit and at a
// failed check (FuzzHarness::fail). A sanitizer's report leaves it behind:
// libFuzzer keeps the death callback for itself.
void useOwnBlock(const char* gaugeName)
{
    useOwnBlockNamespace(std::string("fuzz-") + gaugeName);
    removeBlock();
    atexit([] { removeBlock(); });
}

std::string hexBytes(const uint8_t* bytes, size_t length)
{
    std::string out;
    // Two digits, a space and the terminator. The space also follows the last byte, which is why
    // checkBlock's message goes on with "to" directly.
    char pair[4];
    for (size_t i = 0; i < length; ++i) {
        snprintf(pair, sizeof pair, "%02X ", bytes[i]);
        out += pair;
    }
    return out;
}

}  // namespace

FuzzHarness::FuzzHarness(const GaugeProfile& profile) : profile_(profile)
{
    activeHarness = this;
    const host::GaugeNames* names = host::findGaugeNames(profile_.name);
    bool usesBlock = names != nullptr && names->usesBlock();
    // The namespace is set before the gauge is loaded, so that it is in force by the time the
    // gauge first opens its block.
    if (usesBlock) {
        useOwnBlock(profile_.name);
    }
    if (!gauge_.load(profile_.modulePath)) {
        fail(gauge_.error());
    }
    // block_ is still null here, so the checks of this first install cover the texts and not the
    // block.
    install();
    wrapCallbacks();

    tokens_ = gauge_.watchedTokens();
    mouseRecords_ = gauge_.mouseAreaRecords().size() + 1;

    if (usesBlock) {
        // The other side of the block, opened as the display would open it.
        blockHandle_ = createSharedBlock(kNdLinkBlockName, kNdLinkBlockSize);
        if (blockHandle_ != nullptr) {
            block_ = static_cast<uint8_t*>(mapSharedBlock(blockHandle_, kNdLinkBlockSize));
        }
        if (block_ == nullptr) {
            fail("cannot open the block from the other side");
        }
    }
    reset();
}

FuzzHarness::~FuzzHarness()
{
    if (block_ != nullptr) {
        unmapSharedBlock(block_, kNdLinkBlockSize);
    }
    if (blockHandle_ != nullptr) {
        closeSharedBlock(blockHandle_);
    }
    activeHarness = nullptr;
}

// Saves each routine before putting the wrapper in its place. This must run once only: a second
// pass would save the wrapper as the routine, and it would then call itself without end.
void FuzzHarness::wrapCallbacks()
{
    const std::vector<host::ElementState>& elements = gauge_.elements();
    // The saved callbacks and the wrapper tables have 64 entries, and n indexes them directly.
    if (elements.size() > kMaxElements) {
        fail("more elements than the harness wraps");
    }
    for (size_t n = 0; n < elements.size(); ++n) {
        ElementHeader* element = elements[n].element;
        if (element->kind == KindString) {
            auto* text = reinterpret_cast<StringElement*>(element);
            stringCallbacks[n] = text->callback;
            text->callback = kStringWrappers[n];
        } else if (element->kind == KindIcon) {
            auto* icon = reinterpret_cast<IconElement*>(element);
            iconCallbacks[n] = icon->callback;
            icon->callback = kIconWrappers[n];
        }
    }
}

// ---- Operations ----------------------------------------------------------------------------

void FuzzHarness::reset()
{
    profile_.reset(*this);
    // Cleared after the profile's reset, so that nothing it caused is carried into the run.
    gauge_.keyEvents.clear();
    gauge_.serviceCalls.clear();
}

void FuzzHarness::setVariable(uint32_t token, uint64_t bits)
{
    gauge_.variables().setBits(token, bits);
}

void FuzzHarness::setAllVariables(uint64_t bits)
{
    for (uint32_t token : tokens_) {
        setVariable(token, bits);
    }
}

void FuzzHarness::update()
{
    beginCall("update");
    gauge_.update();
    endCall(BlockRule::Untouched);
}

void FuzzHarness::clickRecord(size_t number)
{
    beginCall("click");
    gauge_.clickArea(number);
    endCall(BlockRule::PushedFieldsValid);
}

void FuzzHarness::clickAt(int32_t x, int32_t y)
{
    beginCall("click at a point");
    gauge_.clickAt(x, y);
    endCall(BlockRule::PushedFieldsValid);
}

// Plays the other side of the block. It stays outside beginCall and endCall, so the next beginCall
// copies these bytes and they do not count as a change by the gauge.
void FuzzHarness::writeBlock(uint32_t offset, const uint8_t* bytes, uint32_t length)
{
    // The offset is tested first because the subtraction below is unsigned and would wrap. With 4
    // bytes left, a length of 10 writes 4.
    if (block_ != nullptr && offset < kNdLinkBlockSize) {
        memcpy(block_ + offset, bytes, std::min(length, kNdLinkBlockSize - offset));
    }
}

void FuzzHarness::install()
{
    beginCall("install");
    gauge_.install();
    endCall(BlockRule::FieldsOnly);
}

void FuzzHarness::reinstall()
{
    // Kill and install are checked as two calls because their rules differ: only install may
    // change the fields.
    beginCall("kill");
    gauge_.kill();
    endCall(BlockRule::Untouched);
    install();
}

void FuzzHarness::installAgain()
{
    install();
}

// The remainder picks the routine and the quotient is the phase for generate: 14 gives 14 % 4 = 2
// and phase 3.
void FuzzHarness::otherRoutine(uint8_t which)
{
    beginCall("query, initialize, generate or draw");
    switch (which % 4) {
    case 0:
        gauge_.query();
        break;
    case 1:
        gauge_.initialize();
        break;
    case 2:
        gauge_.generate(which / 4);
        break;
    default:
        gauge_.draw();
        break;
    }
    endCall(BlockRule::Untouched);
}

// ---- Checks ---------------------------------------------------------------------------------

void FuzzHarness::beginCall(const char* what)
{
    // Kept for fail's message. A callback that fails is reported under the host call it ran in.
    call_ = what;
    if (block_ != nullptr) {
        memcpy(before_.data(), block_, kNdLinkBlockSize);
    }
}

void FuzzHarness::endCall(BlockRule rule)
{
    checkTexts(kEveryElement);
    checkBlock(rule);
    // Bounded memory over millions of calls: nothing reads these records here.
    gauge_.keyEvents.clear();
    gauge_.serviceCalls.clear();
}

void FuzzHarness::afterCallback(size_t element)
{
    checkTexts(element);
    // The copy dates from the start of the host's call, not of this callback, so a field changed
    // earlier in the same call fails here too.
    checkBlock(BlockRule::Untouched);
}

// calledElement is the element whose callback has just returned: the host
// poisoned its buffer, and a buffer still all poison is one the callback left
// alone (the host then gives it back its previous text). Its text is checked
// at once; every text again at the end of the host's call.
void FuzzHarness::checkTexts(size_t calledElement)
{
    if (!gauge_.faults.empty()) {
        fail("host fault: " + gauge_.faults.front());
    }
    const std::vector<host::ElementState>& elements = gauge_.elements();
    for (size_t n = 0; n < elements.size(); ++n) {
        const host::ElementState& state = elements[n];
        if (state.element->kind != KindString) {
            continue;
        }
        const auto& line = *reinterpret_cast<const StringElement*>(state.element);
        auto where = [n] { return "element " + std::to_string(n); };
        // The gauge must not have replaced the pointer, and the tests below rely on the size: a
        // line of 5 characters has 6 bytes.
        if (line.text != state.text.data() || state.text.size() != line.maxLength + 1) {
            fail(where() + ": its text buffer is not the host's");
        }
        bool called = n == calledElement;
        if (called || calledElement == kEveryElement) {
            bool untouched = called && std::all_of(state.text.begin(), state.text.end(),
                                                   [](char c) { return c == kPoison; });
            // The search is bounded by the buffer. It comes before the form check and its message,
            // since building that message reads up to the terminator.
            if (!untouched && memchr(state.text.data(), '\0', state.text.size()) == nullptr) {
                fail(where() + ": text not terminated within " + std::to_string(line.maxLength) +
                     " characters");
            }
            // The form is judged only for a text just written; the check at the end of a call
            // looks for the terminator alone.
            if (called && !untouched &&
                !profile_.textIsValid(n, state.text.data(), line.maxLength)) {
                fail(where() + ": text \"" + std::string(state.text.data()) +
                     "\" is not of its line's form");
            }
        }
        // Tested for each string element at every check, whichever callback ran. In a line of 6,
        // 0..5 passes, while 0..6, 3..2 and -1..2 fail.
        int first = line.highlightFirst;
        int last = line.highlightLast;
        bool none = first == -1 && last == -1;
        bool inside = first >= 0 && first <= last && last < static_cast<int>(line.maxLength);
        if (!none && !inside) {
            fail(where() + ": highlight " + std::to_string(first) + ".." + std::to_string(last) +
                 " outside a line of " + std::to_string(line.maxLength));
        }
    }
}

void FuzzHarness::checkBlock(BlockRule rule)
{
    if (block_ == nullptr) {
        return;
    }
    for (uint32_t i = 0; i < kNdLinkBlockSize; ++i) {
        bool field = i >= kNdLinkFieldsBegin && i < kNdLinkFieldsEnd;
        // Outside the fields a change fails under each rule, inside them only under Untouched.
        if (block_[i] != before_[i] && (!field || rule == BlockRule::Untouched)) {
            fail("block byte " + std::to_string(i) + " changed from " + hexBytes(&before_[i], 1) +
                 "to " + hexBytes(&block_[i], 1));
        }
    }
    if (rule != BlockRule::PushedFieldsValid) {
        return;
    }
    for (uint32_t offset = kNdLinkFieldsBegin; offset < kNdLinkFieldsEnd;
         offset += kNdLinkFieldLength) {
        // A field equal to its copy is skipped, since writeBlock may have put any bytes there. One
        // that differs in a single byte is judged whole.
        if (memcmp(block_ + offset, before_.data() + offset, kNdLinkFieldLength) != 0 &&
            !profile_.pushedFieldIsValid(offset, block_ + offset)) {
            fail("pushed field at " + std::to_string(offset) + ": " +
                 hexBytes(block_ + offset, kNdLinkFieldLength));
        }
    }
}

void FuzzHarness::fail(const std::string& message)
{
    fprintf(stderr, "\n==== %s: after %s: %s\n", profile_.name, call_, message.c_str());
    if (block_ != nullptr) {
        fprintf(stderr, "==== block before: %s\n",
                hexBytes(before_.data(), kNdLinkBlockSize).c_str());
        fprintf(stderr, "==== block after:  %s\n", hexBytes(block_, kNdLinkBlockSize).c_str());
        // abort runs no atexit handlers, so the block is removed here, once its bytes are printed.
        removeBlock();
    }
    abort();
}
