// A gauge module loaded natively through the stand-in host, as the fuzz
// targets drive it. Every call into the gauge is followed by the checks of
// what a gauge may never do, whatever its input:
//   - a text not terminated within its maxLength (the host's buffer is
//     exactly maxLength + 1 bytes, so AddressSanitizer sees any byte past it);
//   - an icon state outside 0..stateCount-1 (the host's faults);
//   - a highlight other than (-1, -1) or first..last inside the line;
//   - a text a callback has just written that is not of its line's form;
//   - a change to the "NDPassData" block outside its three fields
//     (mcp/nd_link_block.h), any change by a callback, an update, a kill or the host's other
//     routines, and a pushed field that carries no value a handler can set.
// The checks run after every string and icon callback (each record's callback
// is wrapped), after every handler and after every lifecycle routine. A
// failed check prints what it saw and aborts, which the fuzzer reports.
#pragma once

#include "host/module/panel_host.h"
#include "mcp/nd_link_block.h"

#include <array>
#include <string>
#include <vector>

class FuzzHarness;

struct GaugeProfile {
    const char* name;  // the gauge name; whether it uses the block is in its names (gauge_names.h)
    const char* modulePath;
    // Brings the module's state back to what loading it gives, through its own
    // controls and variables, so that each input starts alike and a finding
    // replays from its input alone.
    void (*reset)(FuzzHarness& harness);
    // Whether a text that the callback of element (its number in the host's
    // list) has just written has the length and the characters of its line.
    bool (*textIsValid)(size_t element, const char* text, uint32_t maxLength);
    // Whether ten bytes the gauge pushed to a field at offset carry a value the
    // panel can show, ending at the tenth byte. Null for a gauge without a block.
    bool (*pushedFieldIsValid)(uint32_t offset, const uint8_t* field);
};

class FuzzHarness {
public:
    explicit FuzzHarness(const GaugeProfile& profile);
    ~FuzzHarness();
    FuzzHarness(const FuzzHarness&) = delete;
    FuzzHarness& operator=(const FuzzHarness&) = delete;

    // Every token the gauge's elements watch, in element order, each once.
    const std::vector<uint32_t>& tokens() const { return tokens_; }
    // Records in the mouse-area list, its end included.
    size_t mouseRecordCount() const { return mouseRecords_; }
    bool usesBlock() const { return block_ != nullptr; }
    host::LoadedGauge& gauge() { return gauge_; }

    // The operations a driver combines. Each checks what it must afterwards.
    void reset();
    void setVariable(uint32_t token, uint64_t bits);
    void setAllVariables(uint64_t bits);
    void update();
    void clickRecord(size_t number);  // 1 to mouseRecordCount()
    void clickAt(int32_t x, int32_t y);
    void writeBlock(uint32_t offset, const uint8_t* bytes, uint32_t length);
    void reinstall();                  // kill, then install
    void installAgain();               // install over an installed gauge
    void otherRoutine(uint8_t which);  // query, initialize, generate or draw

    // Called by the wrapped callbacks (fuzz_harness.cpp).
    void afterCallback(size_t element);

private:
    enum class BlockRule {
        Untouched,          // reads only
        FieldsOnly,         // install: the panel's texts, as they are
        PushedFieldsValid,  // handlers: what they push is well-formed
    };

    void install();
    void wrapCallbacks();
    void beginCall(const char* what);
    void endCall(BlockRule rule);
    void checkTexts(size_t calledElement);
    void checkBlock(BlockRule rule);
    [[noreturn]] void fail(const std::string& message);

    const GaugeProfile& profile_;
    host::LoadedGauge gauge_;
    std::vector<uint32_t> tokens_;
    size_t mouseRecords_ = 0;
    SharedBlockHandle blockHandle_ = nullptr;
    uint8_t* block_ = nullptr;
    std::array<uint8_t, kNdLinkBlockSize> before_{};
    const char* call_ = "";
};
