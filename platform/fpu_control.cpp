// The x87 FPU's precision control: bits 8 and 9 of its control word (0 for a
// 24-bit significand, 2 for 53, 3 for 64). Only the 32-bit Windows build has
// gauges that compute in the FPU.
#include "platform/platform.h"

#if defined(_WIN32) && defined(__i386__)

namespace {

constexpr FpuControl kPrecisionShift = 8;
constexpr FpuControl kPrecisionMask = 3u << kPrecisionShift;

// ORDER: the field's values 0, 1, 2, 3; 1 is reserved.
constexpr int kBitsOfField[] = {24, 0, 53, 64};

}  // namespace

bool fpuPrecisionSettable()
{
    return true;
}

FpuControl currentFpuControl()
{
    uint16_t word;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

void loadFpuControl(FpuControl control)
{
    uint16_t word = static_cast<uint16_t>(control);
    __asm__ volatile("fldcw %0" : : "m"(word) : "memory");
}

FpuControl withFpuPrecision(FpuControl control, int bits)
{
    for (FpuControl field = 0; field < 4; ++field) {
        if (bits != 0 && kBitsOfField[field] == bits) {
            return (control & ~kPrecisionMask) | (field << kPrecisionShift);
        }
    }
    return control;
}

int fpuPrecisionOf(FpuControl control)
{
    return kBitsOfField[(control & kPrecisionMask) >> kPrecisionShift];
}

#else

bool fpuPrecisionSettable()
{
    return false;
}

FpuControl currentFpuControl()
{
    return 0;
}

void loadFpuControl(FpuControl) {}

FpuControl withFpuPrecision(FpuControl control, int)
{
    return control;
}

int fpuPrecisionOf(FpuControl)
{
    return 0;
}

#endif
