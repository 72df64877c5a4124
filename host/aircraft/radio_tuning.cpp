#include "host/aircraft/radio_tuning.h"

#include <algorithm>

namespace host {

namespace {

// BCD digit n (0 the lowest) of a word, and the word with it replaced. A
// hexadecimal digit above 9, which no real radio holds, reads as its value.
uint32_t digitAt(uint32_t word, int n)
{
    return (word >> (4 * n)) & 0xF;
}

uint32_t withDigit(uint32_t word, int n, uint32_t digit)
{
    uint32_t mask = 0xFu << (4 * n);
    return (word & ~mask) | ((digit & 0xF) << (4 * n));
}

// One step through lowest..highest, wrapping at both ends. A value outside
// the range enters it at the end it is heading for.
uint32_t wrapStep(uint32_t value, uint32_t lowest, uint32_t highest, Direction direction)
{
    if (direction == Direction::Up) {
        return (value >= highest || value < lowest) ? lowest : value + 1;
    }
    return (value <= lowest || value > highest) ? highest : value - 1;
}

}  // namespace

uint32_t stepVhfWhole(uint32_t frequency, VhfBand band, Direction direction)
{
    // Whole MHz without the leading 1: 08..17 for NAV, 18..36 for COM.
    uint32_t lowest = band == VhfBand::Nav ? kNavLowestWhole : kComLowestWhole;
    uint32_t highest = band == VhfBand::Nav ? kNavHighestWhole : kComHighestWhole;
    uint32_t whole = digitAt(frequency, 3) * 10 + digitAt(frequency, 2);
    whole = wrapStep(whole, lowest, highest, direction);
    return (frequency & 0xFFu) | ((whole / 10) << 12) | ((whole % 10) << 8);
}

uint32_t stepVhfFraction(uint32_t frequency, Direction direction)
{
    uint32_t hundredths = digitAt(frequency, 1) * 10 + digitAt(frequency, 0);
    hundredths = direction == Direction::Up ? (hundredths + 5) % 100
                                            : (hundredths + kHighestHundredths) % 100;
    return (frequency & 0xFF00u) | ((hundredths / 10) << 4) | (hundredths % 10);
}

AdfTuning stepAdfDigit(AdfTuning tuning, AdfDigit digit, bool extended, Direction direction)
{
    uint32_t hundreds = digitAt(tuning.frequency, 2);
    uint32_t tens = digitAt(tuning.frequency, 1);
    uint32_t units = digitAt(tuning.frequency, 0);
    uint32_t thousands = extended && tuning.extension >= 0x100 ? 1 : 0;
    uint32_t tenths = tuning.extension & 0xFF;
    auto wrapDigit = [direction](uint32_t value) {
        return direction == Direction::Up ? (value + 1) % 10 : (value + 9) % 10;
    };

    switch (digit) {
    case AdfDigit::Hundreds: {
        uint32_t position =
            wrapStep(thousands * 10 + hundreds, kAdfLowestHundreds,
                     extended ? kAdfHighestHundredsExtended : kAdfHighestHundreds, direction);
        hundreds = position % 10;
        thousands = position / 10;
        break;
    }
    case AdfDigit::Tens:
        tens = wrapDigit(std::min<uint32_t>(tens, 9));
        break;
    case AdfDigit::Units:
        if (!extended) {
            units = wrapDigit(std::min<uint32_t>(units, 9));
        } else if (direction == Direction::Up) {
            tenths = std::min<uint32_t>(tenths, 9) + 5;
            if (tenths >= 10) {
                tenths -= 10;
                units = wrapDigit(std::min<uint32_t>(units, 9));
            }
        } else {
            uint32_t from = std::min<uint32_t>(tenths, 9);
            if (from >= 5) {
                tenths = from - 5;
            } else {
                tenths = from + 5;
                units = wrapDigit(std::min<uint32_t>(units, 9));
            }
        }
        break;
    }
    AdfTuning result{(hundreds << 8) | (tens << 4) | units, tuning.extension};
    if (extended) {
        result.extension = (thousands << 8) | tenths;
    }
    return result;
}

uint32_t stepTransponderDigit(uint32_t code, int digit, Direction direction)
{
    int n = 4 - digit;  // digit 1 is the thousands, the highest of the four
    uint32_t value = digitAt(code, n);
    if (direction == Direction::Up) {
        value = value >= kTransponderHighestDigit ? 0 : value + 1;
    } else {
        value =
            (value == 0 || value > kTransponderHighestDigit) ? kTransponderHighestDigit : value - 1;
    }
    return withDigit(code, n, value) & 0xFFFF;
}

// The one step without an exact inverse: at either bound the rate stays, so
// a doubling then a halving at 128 ends at 64.
double stepSimulationRate(double rate, Direction direction)
{
    double next = direction == Direction::Up ? rate * 2 : rate / 2;
    return std::clamp(next, kSlowestSimulationRate, kFastestSimulationRate);
}

}  // namespace host
