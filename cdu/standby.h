// The standby frequencies the unit holds for each radio, the encodings every
// radio value of the unit travels in, and the steps that edit a standby value
// part by part.
#pragma once

#include <stdint.h>

// NAV1, NAV2, COM: four BCD digits of the MHz in the low 16 bits, the leading
// hundreds digit 1 implied: 0x0800 is 108.00, 0x3695 is 136.95. The low byte
// is the fraction.
using RadioBcd = uint32_t;
// ADF: three BCD digits of the kHz in the low 12 bits: 0x0344 is 344 kHz.
using AdfBcd = uint32_t;
// ADF extension word: 0x100 or more for a thousands digit 1; the low byte
// holds the tenths of kHz. 0x0344 with 0x0105 is 1344.5 kHz.
using AdfExtension = uint32_t;

struct StandbyFrequencyValues {
    RadioBcd nav1;
    RadioBcd nav2;
    AdfBcd adf;
    AdfExtension adfExtension;
    RadioBcd com;
};

// All 0 at load; the standby lines put the defaults in at their first refresh,
// and whenever they find a word 0 again (for ADF: both words 0).
extern StandbyFrequencyValues StandbyFrequencies;

constexpr RadioBcd kNavDefault = 0x0800;  // 108.00 MHz
constexpr RadioBcd kComDefault = 0x1800;  // 118.00 MHz
constexpr AdfBcd kAdfDefault = 0x0200;    // 200 kHz

enum class Radio { Nav1, Nav2, Com };
enum class Direction { Down, Up };

RadioBcd& standbyWord(Radio radio);

// Extended (500 Hz) ADF tuning, where ADF frequencies carry a thousands digit
// and tenths: the ADF active line's mode variable is set (sign bit ignored).
// Read afresh at every use, so the standby follows the radio's mode.
bool adfExtendedMode();

// Each changes the standby words in place and sends nothing. Every digit test
// looks at one hexadecimal digit, so any word content steps somewhere defined.
void stepWhole(Radio radio, Direction direction);     // 1 MHz, wrapping in the band
void stepFraction(Radio radio, Direction direction);  // 0.05 MHz, wrapping in the MHz
void stepAdfHundreds(Direction direction);            // with the thousands when extended
void stepAdfTens(Direction direction);
void stepAdfUnits(Direction direction);  // the tenths first when extended
