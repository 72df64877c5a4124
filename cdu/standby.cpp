// The standby words and their step arithmetic: BCD carries and band wraps,
// done on the packed words directly.
#include "cdu/standby.h"

#include "cdu/cdu_records.h"
#include "framework/source_value.h"

constinit StandbyFrequencyValues StandbyFrequencies = {};

namespace {

uint32_t digitAt(uint32_t word, int shift)
{
    return (word >> shift) & 0xF;
}

constexpr int kHundredthsShift = 0;   // RadioBcd
constexpr int kUnitsMhzShift = 8;     // RadioBcd
constexpr int kAdfUnitsShift = 0;
constexpr int kAdfTensShift = 4;
constexpr int kAdfHundredsShift = 8;

constexpr uint32_t kFractionMask = 0xFF;
constexpr uint32_t kTenthsMask = 0xFF;
constexpr AdfExtension kThousand = 0x100;

// Whole-MHz band of a radio: stepping past a limit wraps by the span, keeping
// the fraction.
struct WholeBand {
    RadioBcd lowLimit;    // a word at or below it wraps down to the top
    RadioBcd highLimit;   // a word at or above it wraps up to the bottom
    RadioBcd span;
};

//                           low     high    span
constexpr WholeBand kNavBand{0x0895, 0x1700, 0x0F00};   // 108 to 117 MHz
constexpr WholeBand kComBand{0x1895, 0x3600, 0x1E00};   // 118 to 136 MHz

// A BCD digit step without carry into the next digit: 9 (or more) wraps to 0.
void stepUnitsDigit(AdfBcd& word, Direction direction)
{
    uint32_t units = digitAt(word, kAdfUnitsShift);
    if (direction == Direction::Up) {
        word = units >= 9 ? word - 9 : word + 1;
    } else {
        word = units > 0 ? word - 1 : word + 9;
    }
}

}  // namespace

RadioBcd& standbyWord(Radio radio)
{
    switch (radio) {
    case Radio::Nav1:
        return StandbyFrequencies.nav1;
    case Radio::Nav2:
        return StandbyFrequencies.nav2;
    case Radio::Com:
        break;
    }
    return StandbyFrequencies.com;
}

bool adfExtendedMode()
{
    return sourceIsSet(textLines[LineAdfActive].sources[AdfSourceExtendedMode]);
}

void stepWhole(Radio radio, Direction direction)
{
    RadioBcd& word = standbyWord(radio);
    const WholeBand& band = radio == Radio::Com ? kComBand : kNavBand;
    uint32_t units = digitAt(word, kUnitsMhzShift);
    if (direction == Direction::Up) {
        if (units == 9) {
            word += 0x0700;   // 109.xx to 110.xx
        } else if (word < band.highLimit) {
            word += 0x0100;
        } else {
            word -= band.span;
        }
    } else {
        if (units == 0) {
            word -= 0x0700;   // 110.xx to 109.xx
        } else if (word > band.lowLimit) {
            word -= 0x0100;
        } else {
            word += band.span;
        }
    }
}

void stepFraction(Radio radio, Direction direction)
{
    RadioBcd& word = standbyWord(radio);
    uint32_t fraction = word & kFractionMask;
    uint32_t hundredths = digitAt(word, kHundredthsShift);
    if (direction == Direction::Up) {
        if (fraction == 0x95) {
            word -= 0x95;
        } else if (hundredths == 5) {
            word += 0x0B;     // .45 to .50
        } else {
            word += 0x05;
        }
    } else {
        if (fraction == 0x00) {
            word += 0x95;
        } else if (hundredths == 5) {
            word -= 0x05;
        } else {
            word -= 0x0B;     // .50 to .45
        }
    }
}

void stepAdfHundreds(Direction direction)
{
    AdfBcd& adf = StandbyFrequencies.adf;
    AdfExtension& extension = StandbyFrequencies.adfExtension;
    uint32_t hundreds = digitAt(adf, kAdfHundredsShift);
    bool up = direction == Direction::Up;

    if (!adfExtendedMode()) {
        // 200 to 999 kHz.
        if (up) {
            adf = hundreds >= 9 ? adf - 0x0700 : adf + 0x0100;
        } else {
            adf = hundreds > 2 ? adf - 0x0100 : adf + 0x0700;
        }
    } else if (extension < kThousand) {
        // 200 to 999 kHz, running on into the thousands at both ends.
        if (up && hundreds >= 9) {
            adf -= 0x0900;    // 9xx to 10xx
            extension += kThousand;
        } else if (up) {
            adf += 0x0100;
        } else if (hundreds > 2) {
            adf -= 0x0100;
        } else {
            adf += 0x0400;    // 2xx to 16xx
            extension += kThousand;
        }
    } else {
        // 1000 to 1699 kHz.
        if (up && hundreds >= 6) {
            adf -= 0x0400;    // 16xx to 2xx
            extension -= kThousand;
        } else if (up) {
            adf += 0x0100;
        } else if (hundreds > 0) {
            adf -= 0x0100;
        } else {
            adf += 0x0900;    // 10xx to 9xx
            extension -= kThousand;
        }
    }
}

void stepAdfTens(Direction direction)
{
    AdfBcd& adf = StandbyFrequencies.adf;
    uint32_t tens = digitAt(adf, kAdfTensShift);
    if (direction == Direction::Up) {
        adf = tens >= 9 ? adf - 0x90 : adf + 0x10;
    } else {
        adf = tens > 0 ? adf - 0x10 : adf + 0x90;
    }
}

void stepAdfUnits(Direction direction)
{
    AdfBcd& adf = StandbyFrequencies.adf;
    if (!adfExtendedMode()) {
        stepUnitsDigit(adf, direction);
        return;
    }
    // The tenths run first and carry into the units, never further.
    AdfExtension& extension = StandbyFrequencies.adfExtension;
    uint32_t tenths = extension & kTenthsMask;
    if (direction == Direction::Up) {
        if (tenths < 9) {
            extension += 1;
            return;
        }
        extension -= 9;
    } else {
        if (tenths > 0) {
            extension -= 1;
            return;
        }
        extension += 9;
    }
    stepUnitsDigit(adf, direction);
}
