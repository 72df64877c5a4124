// The seeded random session behind `zeltra-host trace`. Each step does one
// thing a simulator, a crew or the navigation display could do, then prints
// everything the gauge shows and did, one line each:
//   #<step> <what was done>
//   vars <token>=<bits> ...          every watched variable, raw bits in hex
//   sel <id>                         the simulator's selected item
//   <n> text "<text>" hl <first> <last> ret <bits>     a text box
//   <n> state <state> ret <bits>     an icon
//   key <event> <value>              each key event sent during the step
//   fault <message>                  each fault the host noticed
//   block <120 hex digits>           "NDPassData", for the panel
// Nothing printed depends on a pointer, on the order of a hash table or on
// how a library prints a double: values go out as their raw bits.
#include "host/trace/trace_session.h"

#include "host/aircraft/simulated_aircraft.h"
#include "host/module/gauge_names.h"
#include "host/module/panel_host.h"
#include "host/module/shared_block_view.h"
#include "host/trace/seeded_random.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

namespace host {
namespace {

// ---- Printing ------------------------------------------------------------------------

class Line {
public:
    explicit Line(std::string& out) : out_(out) {}
    Line& text(const char* words)
    {
        out_ += words;
        return *this;
    }
    Line& number(int64_t value)
    {
        if (value < 0) {
            out_ += '-';
        }
        uint64_t magnitude =
            value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        char digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        while (count > 0) {
            out_ += digits[--count];
        }
        return *this;
    }
    Line& hex(uint64_t value, int digits)
    {
        static const char kHex[] = "0123456789ABCDEF";
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
            out_ += kHex[(value >> shift) & 0xF];
        }
        return *this;
    }
    // A text as it stands, each byte outside printable ASCII (and the quote
    // and backslash) as \xHH.
    Line& quoted(const std::string& bytes)
    {
        out_ += '"';
        for (unsigned char c : bytes) {
            if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
                out_ += static_cast<char>(c);
            } else {
                out_ += "\\x";
                hex(c, 2);
            }
        }
        out_ += '"';
        return *this;
    }
    void end() { out_ += '\n'; }

private:
    std::string& out_;
};

uint64_t bitsOf(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// ---- Hostile values ------------------------------------------------------------------
// Every value is made from integers and exact operations only (a whole
// number, or one plus a fraction of a power of two), so that both builds hand
// the gauge the very same bits whatever their floating-point settings.

const uint64_t kSpecialBits[] = {
    0x0000000000000000ull,  // 0.0
    0x8000000000000000ull,  // -0.0
    0x0000000000000001ull,  // the smallest denormal
    0x8000000000000001ull,
    0x0010000000000000ull,  // the smallest normal
    0x7FEFFFFFFFFFFFFFull,  // the largest finite
    0xFFEFFFFFFFFFFFFFull,
    0x7FF0000000000000ull,  // infinity
    0xFFF0000000000000ull,
    0x7FF8000000000000ull,  // quiet NaN
    0xFFF8000000000000ull,
    0x7FF0000000000001ull,  // signalling NaN
    0x7FFFFFFFFFFFFFFFull,
    0x3FE0000000000000ull,  // 0.5
    0xBFE0000000000000ull,  // -0.5
    0x3FEFFFFFFFFFFFFFull,  // just below 1
    0x41DFFFFFFFC00000ull,  // 2147483647
    0x41DFFFFFFFE00000ull,  // 2147483647.5
    0x41E0000000000000ull,  // 2^31
    0xC1E0000000000000ull,  // -2^31
    0xC1E0000000100000ull,  // -2^31 - 1
    0x41EFFFFFFFE00000ull,  // 2^32 - 1
    0x41F0000000000000ull,  // 2^32
};

// Window and line limits, where rounding and room run out.
const int32_t kEdges[] = {0,   1,   9,   10,   59,   60,    99,    100,
                          359, 360, 999, 1000, 9999, 10000, 99999, 100000};

// A whole number and a chosen number of sixteenths: exact in any precision.
uint64_t exactValue(SeededRandom& random, int32_t whole)
{
    double fraction = static_cast<double>(random.below(16)) / 16.0;
    double value = static_cast<double>(whole) + (whole < 0 ? -fraction : fraction);
    return bitsOf(value);
}

uint64_t hostileValue(SeededRandom& random)
{
    switch (random.below(9)) {
    case 0:
        return kSpecialBits[random.below(std::size(kSpecialBits))];
    case 1:
        return random.next();  // any 64 bits
    case 2:
        return random.next() & 0xFFFFFFFFull;  // any 32-bit integer word
    case 3:
        return random.next() & 0xFFFFull;  // BCD and near it
    case 4: {
        int32_t edge = kEdges[random.below(std::size(kEdges))];
        int32_t whole = random.chance(50) ? edge : -edge;
        return exactValue(random, whole + random.between(-1, 1));
    }
    case 5: {
        // A value a few units of the last place away from a window edge or a half.
        int32_t edge = kEdges[random.below(std::size(kEdges))];
        uint64_t bits = bitsOf(static_cast<double>(edge) + (random.chance(50) ? 0.5 : 0.0));
        return bits + static_cast<uint64_t>(random.between(-3, 3));
    }
    case 6: {
        // Any size: a random exponent, sign and mantissa.
        uint64_t sign = static_cast<uint64_t>(random.below(2)) << 63;
        uint64_t exponent = static_cast<uint64_t>(random.below(2048)) << 52;
        return sign | exponent | (random.next() & 0xFFFFFFFFFFFFFull);
    }
    case 7:
        return exactValue(random, random.between(-1000, 1000));
    default:
        return exactValue(random, random.between(-200000, 200000));
    }
}

// ---- The block's fields, as a display might write them ------------------------------

// By field, in block order.
const char* const kFieldPrefixes[] = {"MapMode=", "Item=0x", "Range="};
const int32_t kRanges[] = {10, 20, 40, 80, 160, 320, 640};

std::string decimalText(int32_t value, int width)
{
    std::string digits;
    Line(digits).number(value < 0 ? -static_cast<int64_t>(value) : value);
    while (static_cast<int>(digits.size()) < width - (value < 0 ? 1 : 0)) {
        digits.insert(digits.begin(), '0');
    }
    return value < 0 ? "-" + digits : digits;
}

std::string fieldValue(SeededRandom& random, uint32_t field)
{
    switch (field) {
    case 0:
        return decimalText(random.between(-3, 12), 1);
    case 1: {
        std::string text;
        Line(text).hex(random.below(random.chance(80) ? 0x20 : 0x1000), random.chance(80) ? 2 : 3);
        return text;
    }
    default:
        return decimalText(
            random.chance(60) ? kRanges[random.below(7)] : random.between(-999, 9999), 3);
    }
}

const char kFieldBytes[] = "0123456789ABCDEFabcdefxX+- =MapodeItRng\t";

std::string fieldBytes(SeededRandom& random, uint32_t field)
{
    std::string bytes;
    switch (random.below(4)) {
    case 0:
    case 1:  // well formed
        bytes = std::string(kFieldPrefixes[field]) + fieldValue(random, field);
        break;
    case 2: {  // the display's own prefix
        std::string prefix(kFieldPrefixes[field]);
        for (char& c : prefix) {
            c = random.chance(30)   ? '\0'
                : random.chance(50) ? static_cast<char>('a' + random.below(26))
                                    : c;
        }
        bytes = prefix + fieldValue(random, field);
        break;
    }
    default:  // anything
        for (uint32_t n = 0; n < kNdLinkFieldLength; ++n) {
            bytes += random.chance(10) ? static_cast<char>(random.below(256))
                                       : kFieldBytes[random.below(sizeof kFieldBytes - 1)];
        }
        break;
    }
    bytes.resize(kNdLinkFieldLength, '\0');
    if (random.chance(20)) {
        bytes[kNdLinkFieldLength - 1] = kFieldBytes[random.below(10)];  // no NUL
    }
    return bytes;
}

constexpr uint64_t kDigestStart = 0xCBF29CE484222325ull;  // FNV-1a, 64 bits

uint64_t digestOf(uint64_t digest, const std::string& bytes)
{
    for (unsigned char c : bytes) {
        digest = (digest ^ c) * 0x100000001B3ull;
    }
    return digest;
}

// ---- The session -----------------------------------------------------------------------

class TraceSession {
public:
    TraceSession(const TraceOptions& options, std::FILE* out)
        : options_(options), out_(out), random_(options.seed)
    {
    }

    bool run(std::string& error);

private:
    void step(uint64_t number);
    void setVariable(uint32_t token, uint64_t bits);
    void writeBlock(std::string& did);
    void print();
    void collectTokensAndAreas();

    const TraceOptions& options_;
    std::FILE* out_;
    SeededRandom random_;
    Variables variables_;
    SimulatedAircraft aircraft_{variables_};
    LoadedGauge gauge_;
    SharedBlockView block_;
    bool usesBlock_ = false;
    bool installed_ = false;
    std::vector<uint32_t> tokens_;
    size_t mouseRecords_ = 0;
    int32_t spanX_ = 0;
    int32_t spanY_ = 0;
    size_t keysSeen_ = 0;
    size_t faultsSeen_ = 0;
    size_t unknownSeen_ = 0;
    std::string lines_;
    uint64_t digest_ = kDigestStart;
    uint64_t lastStep_ = 0;
};

bool TraceSession::run(std::string& error)
{
    usesBlock_ = options_.gauge == "mcp";
    if (usesBlock_) {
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
    gauge_.onKeyEvent = [this](KeyEventId event, uint32_t value) { aircraft_.apply(event, value); };
    gauge_.install();
    installed_ = true;
    collectTokensAndAreas();

    lines_ = "trace ";
    Line(lines_)
        .text(options_.gauge.c_str())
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

void TraceSession::collectTokensAndAreas()
{
    tokens_ = gauge_.watchedTokens();
    const MouseArea* areas = gauge_.mouseAreas();
    while (areas != nullptr && areas[mouseRecords_].kind != AreaEndOfList) {
        spanX_ = std::max(spanX_, areas[mouseRecords_].x + areas[mouseRecords_].width);
        spanY_ = std::max(spanY_, areas[mouseRecords_].y + areas[mouseRecords_].height);
        ++mouseRecords_;
    }
    ++mouseRecords_;
}

void TraceSession::setVariable(uint32_t token, uint64_t bits)
{
    variables_.setBits(token, bits);
    aircraft_.variableWritten(token);
}

void TraceSession::writeBlock(std::string& did)
{
    Line line(did);
    if (random_.chance(75)) {
        uint32_t field = random_.below(3);
        uint32_t offset = kNdLinkFieldsBegin + kNdLinkFieldLength * field;
        std::string bytes = fieldBytes(random_, field);
        block_.write(offset, bytes);
        line.text("write field ").number(offset).text(" ").quoted(bytes);
    } else {
        uint32_t offset = random_.below(kNdLinkBlockSize);
        uint32_t length = 1 + random_.below(kNdLinkBlockSize - offset);
        std::string bytes;
        for (uint32_t n = 0; n < length; ++n) {
            bytes += static_cast<char>(random_.below(256));
        }
        block_.write(offset, bytes);
        line.text("write block ").number(offset).text(" ").quoted(bytes);
    }
}

void TraceSession::step(uint64_t number)
{
    std::string did;
    Line line(did);
    uint32_t roll = random_.below(100);
    if (!installed_) {
        gauge_.install();
        installed_ = true;
        line.text("install");
    } else if (roll < 28) {
        gauge_.update();
        line.text("update");
    } else if (roll < 46) {
        uint32_t record = 1 + random_.below(static_cast<uint32_t>(mouseRecords_));
        gauge_.clickArea(record);
        line.text("click area ").number(record);
    } else if (roll < 54) {
        int32_t x = random_.between(-20, spanX_ + 20);
        int32_t y = random_.between(-20, spanY_ + 20);
        gauge_.clickAt(x, y);
        line.text("click ").number(x).text(" ").number(y);
    } else if (roll < 70 && !tokens_.empty()) {
        uint32_t token = tokens_[random_.below(static_cast<uint32_t>(tokens_.size()))];
        uint64_t bits = hostileValue(random_);
        setVariable(token, bits);
        line.text("set ").number(token).text(" ").hex(bits, 16);
    } else if (roll < 72) {
        uint64_t bits = hostileValue(random_);
        for (uint32_t token : tokens_) {
            setVariable(token, bits);
        }
        line.text("set all ").hex(bits, 16);
    } else if (roll < 78) {
        // Time passing: whole and quarter seconds, up to an hour, then an update.
        double seconds = static_cast<double>(random_.below(4 * 3600 + 1)) / 4.0;
        aircraft_.advanceClock(seconds);
        gauge_.update();
        line.text("advance ").hex(bitsOf(seconds), 16).text(" and update");
    } else if (roll < 82) {
        uint32_t selection = random_.below(24);
        aircraft_.select(selection);
        line.text("select ").number(selection);
    } else if (roll < 92 && usesBlock_) {
        writeBlock(did);
    } else if (roll < 94) {
        gauge_.kill();
        installed_ = false;
        line.text("kill");
        if (random_.chance(50)) {
            gauge_.install();
            installed_ = true;
            line.text(" and install");
        }
    } else if (roll < 95) {
        gauge_.install();
        line.text("install again");
    } else {
        switch (random_.below(4)) {
        case 0:
            gauge_.query();
            line.text("query");
            break;
        case 1:
            gauge_.initialize();
            line.text("initialize");
            break;
        case 2: {
            uint32_t phase = random_.below(8);
            gauge_.generate(phase);
            line.text("generate ").number(phase);
            break;
        }
        default:
            gauge_.draw();
            line.text("draw");
            break;
        }
    }
    lastStep_ = number;
    lines_ += "#";
    Line(lines_).number(static_cast<int64_t>(number)).text(" ").text(did.c_str()).end();
    print();
}

void TraceSession::print()
{
    Line vars(lines_);
    vars.text("vars");
    for (uint32_t token : tokens_) {
        vars.text(" ").number(token).text("=").hex(variables_.getBits(token), 16);
    }
    vars.end();
    Line(lines_).text("sel ").number(aircraft_.selection()).end();
    const std::vector<ElementState>& elements = gauge_.elements();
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
    for (; keysSeen_ < gauge_.keyEvents.size(); ++keysSeen_) {
        const KeyEventSent& sent = gauge_.keyEvents[keysSeen_];
        Line(lines_).text("key ").hex(sent.event, 8).text(" ").hex(sent.value, 8).end();
    }
    for (; unknownSeen_ < aircraft_.unknownEvents.size(); ++unknownSeen_) {
        Line(lines_)
            .text("unknown event ")
            .hex(aircraft_.unknownEvents[unknownSeen_].event, 8)
            .end();
    }
    for (; faultsSeen_ < gauge_.faults.size(); ++faultsSeen_) {
        Line(lines_).text("fault ").quoted(gauge_.faults[faultsSeen_]).end();
    }
    if (usesBlock_) {
        std::string bytes;
        block_.read(0, bytes, kNdLinkBlockSize);
        Line block(lines_);
        block.text("block ");
        for (unsigned char c : bytes) {
            block.hex(c, 2);
        }
        block.end();
    }
    if (options_.digestEvery == 0) {
        if (lastStep_ >= options_.printFrom) {
            std::fwrite(lines_.data(), 1, lines_.size(), out_);
        }
    } else {
        digest_ = digestOf(digest_, lines_);
        if (lastStep_ % options_.digestEvery == 0 || lastStep_ == options_.steps) {
            std::string line = "#";
            Line(line)
                .number(static_cast<int64_t>(lastStep_))
                .text(" digest ")
                .hex(digest_, 16)
                .end();
            std::fwrite(line.data(), 1, line.size(), out_);
            digest_ = kDigestStart;
        }
    }
    lines_.clear();
    // What was printed is let go, so a long session keeps no growing record.
    gauge_.keyEvents.clear();
    gauge_.faults.clear();
    gauge_.serviceCalls.clear();
    aircraft_.unknownEvents.clear();
    keysSeen_ = faultsSeen_ = unknownSeen_ = 0;
}

}  // namespace

bool runTrace(const TraceOptions& options, std::FILE* out, std::string& error)
{
    TraceSession session(options, out);
    return session.run(error);
}

int traceCommand(int argc, char** argv, const std::string& moduleDir, const char* moduleSuffix,
                 const char* usage)
{
    TraceOptions options;
    std::string folder = moduleDir;
    for (int n = 0; n < argc; ++n) {
        std::string argument = argv[n];
        bool hasValue = n + 1 < argc;
        if ((argument == "--seed" || argument == "--steps" || argument == "--digest" ||
             argument == "--from") &&
            hasValue) {
            const char* value = argv[++n];
            char* end = nullptr;
            uint64_t number = std::strtoull(value, &end, 10);
            if (*value < '0' || *value > '9' || *end != '\0') {
                std::cerr << "zeltra-host: " << argument << " takes a whole number, not " << value
                          << "\n";
                return 2;
            }
            (argument == "--seed"     ? options.seed
             : argument == "--steps"  ? options.steps
             : argument == "--digest" ? options.digestEvery
                                      : options.printFrom) = number;
        } else if (argument == "--module-dir" && hasValue) {
            folder = argv[++n];
        } else if (options.gauge.empty() && (argument == "mcp" || argument == "fmc")) {
            options.gauge = argument;
        } else {
            std::cerr << "zeltra-host: unexpected argument " << argument << "\n" << usage;
            return 2;
        }
    }
    const GaugeNames* names = findGaugeNames(options.gauge);
    if (names == nullptr) {
        std::cerr << "zeltra-host: trace needs a gauge, mcp or fmc\n" << usage;
        return 2;
    }
    std::string file = std::string(names->gaugeName) + moduleSuffix;
    std::string direct = folder + "/" + file;
    std::FILE* probe = std::fopen(direct.c_str(), "rb");
    options.modulePath =
        probe != nullptr ? direct : folder + "/" + names->resourceFolder + "/" + file;
    if (probe != nullptr) {
        std::fclose(probe);
    }
    std::string error;
    bool ran = runTrace(options, stdout, error);
    std::fflush(stdout);
    if (!ran) {
        std::cerr << "zeltra-host: trace: " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace host
