// The library entry: reports success for every notification and does nothing.
// On Windows the linker makes it the DLL's entry point.
#include "platform/platform.h"

extern "C" int GAUGE_CALL gaugeLibraryEntry(void*, uint32_t, void*)
{
    return 1;
}
