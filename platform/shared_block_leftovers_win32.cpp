// Windows removes a named mapping with its last handle, even a killed
// process's: no block is ever left over.
#include "platform/platform.h"

int removeLeftoverSharedBlocks(const char*)
{
    return 0;
}
