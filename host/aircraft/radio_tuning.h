// How the simulated aircraft's radios, transponder and simulation rate step,
// in the packed-decimal forms the simulator keeps them in. Each step has an
// exact inverse within the radio's range, so an increase followed by a
// decrease leaves the value where it was: the radio unit relies on that to
// select an item without changing it.
#pragma once

#include <cstdint>

namespace host {

enum class Direction { Down, Up };

// A VHF radio: NAV1 and NAV2 tune 108.00 to 117.95 MHz, COM 118.00 to
// 136.95 MHz. Frequencies are RadioBcd words: four BCD digits of the
// frequency without its leading 1 (0x1390 is 113.90 MHz).
enum class VhfBand { Nav, Com };

// The bands in whole MHz without the leading 1; in each the fraction runs
// .00 to .95 in steps of .05.
constexpr uint32_t kNavLowestWhole = 8;    // 108 MHz
constexpr uint32_t kNavHighestWhole = 17;  // 117 MHz
constexpr uint32_t kComLowestWhole = 18;   // 118 MHz
constexpr uint32_t kComHighestWhole = 36;  // 136 MHz
constexpr uint32_t kHighestHundredths = 95;

// Whole MHz: wraps from the top of the band to the bottom and back; the
// fraction stays.
uint32_t stepVhfWhole(uint32_t frequency, VhfBand band, Direction direction);
// Fraction: 0.05 MHz steps that wrap from .95 to .00 within the same MHz.
uint32_t stepVhfFraction(uint32_t frequency, Direction direction);

// The ADF: an AdfBcd word of three BCD digits (hundreds, tens, units of kHz)
// and an extension word holding the thousands digit at 0x100 and the tenths
// of kHz in its low byte. In normal mode the ADF tunes 200 to 999 kHz and
// ignores the extension; in extended mode 200.0 to 1699.5 kHz in 500 Hz steps.
struct AdfTuning {
    uint32_t frequency;
    uint32_t extension;
    bool operator==(const AdfTuning&) const = default;
};

enum class AdfDigit { Hundreds, Tens, Units };

// The hundreds of kHz the ADF tunes: 2 to 9 in normal mode (200 to 999
// kHz), with the thousands 2 to 16 in extended mode.
constexpr uint32_t kAdfLowestHundreds = 2;
constexpr uint32_t kAdfHighestHundreds = 9;
constexpr uint32_t kAdfHighestHundredsExtended = 16;

// Hundreds (with the thousands in extended mode) wrap over the band; tens wrap
// 0 to 9 without carry; units wrap 0 to 9 without carry, or in extended mode
// the tenths step by 5 with a carry into the units.
AdfTuning stepAdfDigit(AdfTuning tuning, AdfDigit digit, bool extended, Direction direction);

// Transponder digit 1 (thousands, the leftmost) to 4 of a four-digit BCD
// code; each digit runs 0 to 7 and wraps.
constexpr uint32_t kTransponderHighestDigit = 7;
uint32_t stepTransponderDigit(uint32_t code, int digit, Direction direction);

// The simulation rate doubles and halves between these bounds.
constexpr double kSlowestSimulationRate = 0.25;
constexpr double kFastestSimulationRate = 128.0;
double stepSimulationRate(double rate, Direction direction);

}  // namespace host
