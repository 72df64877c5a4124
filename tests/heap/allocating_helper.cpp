// A module that uses the heap on purpose, so that the heap test can show its
// counter sees what a module asks of the heap, directly or through the C
// library, and sees nothing when a module asks nothing.
#include <stdlib.h>
#include <string.h>

namespace {

// Through a volatile pointer, so that no allocation is optimised away.
void* volatile kept;

}  // namespace

#define HELPER extern "C" __attribute__((visibility("default")))

// Two heap calls each: the allocation and its release. The store after the
// release keeps it a call from here rather than a jump (see below).
HELPER void helperMallocAndFree()
{
    kept = malloc(16);
    free(kept);
    kept = nullptr;
}

HELPER void helperCallocAndFree()
{
    kept = calloc(4, 4);
    free(kept);
    kept = nullptr;
}

HELPER void helperReallocAndFree()
{
    kept = realloc(nullptr, 16);
    free(kept);
    kept = nullptr;
}

HELPER void helperNewAndDelete()
{
    kept = new int[4];
    delete[] static_cast<int*>(kept);
    kept = nullptr;
}

// strdup's allocation is made inside the C library: only the release is
// called from this module.
HELPER void helperStrdupAndFree()
{
    kept = strdup("heap");
    free(kept);
    kept = nullptr;
}

// The release is the last thing done, so the compiler jumps to it: the
// return address it sees is this function's caller's.
HELPER void helperMallocThenTailCallFree()
{
    kept = malloc(16);
    free(kept);
}

HELPER void helperNoHeap()
{
    char local[16];
    memset(local, 'x', sizeof local);
    kept = local;
    kept = nullptr;
}
