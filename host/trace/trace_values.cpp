#include "host/trace/trace_values.h"

#include "host/trace/hostile_values.h"
#include "host/trace/trace_line.h"
#include "mcp/nd_link_block.h"

#include <iterator>
#include <vector>

namespace host::trace {

namespace {

// The hostile table's rows the trace draws from, in the table's order.
const std::vector<uint64_t>& tracedValues()
{
    static const std::vector<uint64_t> values = [] {
        std::vector<uint64_t> traced;
        for (const HostileValue& value : hostileValues()) {
            if (value.traced) {
                traced.push_back(value.bits);
            }
        }
        return traced;
    }();
    return values;
}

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

}  // namespace

uint64_t hostileValue(SeededRandom& random)
{
    switch (random.below(9)) {
    case 0: {
        const std::vector<uint64_t>& traced = tracedValues();
        return traced[random.below(static_cast<uint32_t>(traced.size()))];
    }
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

}  // namespace host::trace
