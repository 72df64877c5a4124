// The counting heap. Each function counts its call, then hands it to the C
// library's own allocator through its __libc_ entry points, which nothing
// else interposes. The module's extent comes from its program headers, so
// no lookup runs inside an allocation.
#include "tests/heap/heap_counter.h"

#include <link.h>
#include <stddef.h>

#include <new>

extern "C" {
// Declared by hand because the C library's headers do not offer them. Calling malloc or free from
// the definitions below would come back to those same definitions without end.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace heap_counter {

namespace {

// The watched range includes moduleStart and excludes moduleEnd. Both are zero until a module is
// watched, and then no caller matches.
uintptr_t moduleStart = 0;
uintptr_t moduleEnd = 0;
bool inGauge = false;
Counts seen = {0, 0};

// The two tests are independent, so one malloc made by the watched module while the gauge runs
// raises both counts. This runs inside every counted allocation and must not allocate itself.
void count(const void* caller)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(caller);
    if (address >= moduleStart && address < moduleEnd) {
        ++seen.fromModule;
    }
    if (inGauge) {
        ++seen.whileInGauge;
    }
}

// The lowest and highest address of the loaded segments of the object that
// holds the address we look for.
struct Extent {
    // The address is the input; start and end are filled in only when an object holds it.
    uintptr_t address;
    uintptr_t start;
    uintptr_t end;
};

// Callback of dl_iterate_phdr, run once per loaded object. Returning 1 ends the walk at the object
// that holds the address; 0 moves on to the next.
int findExtent(dl_phdr_info* object, size_t, void* data)
{
    auto* extent = static_cast<Extent*>(data);
    uintptr_t start = UINTPTR_MAX;
    uintptr_t end = 0;
    bool holds = false;
    for (int i = 0; i < object->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = object->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) {
            continue;
        }
        // Program headers give addresses relative to where the object was loaded, so the load
        // address is added.
        uintptr_t first = object->dlpi_addr + segment.p_vaddr;
        uintptr_t last = first + segment.p_memsz;
        // The extent spans all loaded segments, gaps included: segments 0x1000-0x1800 and
        // 0x3000-0x3400 give 0x1000-0x3400. The address itself must lie in a segment, not merely
        // in a gap.
        start = first < start ? first : start;
        end = last > end ? last : end;
        holds = holds || (extent->address >= first && extent->address < last);
    }
    if (holds) {
        extent->start = start;
        extent->end = end;
        return 1;
    }
    return 0;
}

}  // namespace

bool watchModule(const void* address)
{
    // Start and end begin at zero, so when nothing holds the address the previous watch is cleared
    // and the result is false.
    Extent extent{reinterpret_cast<uintptr_t>(address), 0, 0};
    dl_iterate_phdr(findExtent, &extent);
    moduleStart = extent.start;
    moduleEnd = extent.end;
    return moduleEnd > moduleStart;
}

Counts counts()
{
    return seen;
}

void reset()
{
    // Only the counts are cleared; the watched module and the gauge flag stay as they are.
    seen = {0, 0};
}

void GaugeWatch::enterGauge()
{
    // A flag, not a depth: a single leaveGauge ends the watch however often this was called.
    inGauge = true;
}

void GaugeWatch::leaveGauge()
{
    inGauge = false;
}

}  // namespace heap_counter

// A macro because the return address must be that of the function it is written in. Taken inside a
// helper, it would name this file's code as the caller.
#define CALLER __builtin_return_address(0)
using heap_counter::count;

// ---- The C heap --------------------------------------------------------------------------

extern "C" {

__attribute__((visibility("default"))) void* malloc(size_t size) noexcept
{
    count(CALLER);
    return __libc_malloc(size);
}

// The parameter is called count_ so that it does not hide the function count.
__attribute__((visibility("default"))) void* calloc(size_t count_, size_t size) noexcept
{
    count(CALLER);
    return __libc_calloc(count_, size);
}

__attribute__((visibility("default"))) void* realloc(void* block, size_t size) noexcept
{
    count(CALLER);
    return __libc_realloc(block, size);
}

__attribute__((visibility("default"))) void free(void* block) noexcept
{
    count(CALLER);
    __libc_free(block);
}

__attribute__((visibility("default"))) void* memalign(size_t alignment, size_t size) noexcept
{
    count(CALLER);
    return __libc_memalign(alignment, size);
}

__attribute__((visibility("default"))) void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    count(CALLER);
    return __libc_memalign(alignment, size);
}

__attribute__((visibility("default"))) int posix_memalign(void** out, size_t alignment,
                                                          size_t size) noexcept
{
    count(CALLER);
    void* block = __libc_memalign(alignment, size);
    // Failure is reported through the return value, and the caller's pointer is left untouched.
    if (block == nullptr) {
        return 12;  // ENOMEM
    }
    *out = block;
    return 0;
}

}  // extern "C"

// ---- operator new and delete ---------------------------------------------------------------

namespace {

// Takes memory straight from __libc_malloc, so a new is counted once and not again as a malloc.
// Size 0 becomes 1 because malloc may return null for 0, while operator new must return a real
// pointer.
void* allocate(size_t size)
{
    void* block = __libc_malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void* allocateAligned(size_t size, std::align_val_t alignment)
{
    void* block = __libc_memalign(static_cast<size_t>(alignment), size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

}  // namespace

void* operator new(size_t size)
{
    // Counted before the allocation, so a call that ends in bad_alloc counts too.
    count(CALLER);
    return allocate(size);
}

void* operator new[](size_t size)
{
    count(CALLER);
    return allocate(size);
}

// This form reports failure by returning null, so it bypasses allocate, which throws.
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    count(CALLER);
    return __libc_malloc(size == 0 ? 1 : size);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    count(CALLER);
    return __libc_malloc(size == 0 ? 1 : size);
}

void* operator new(size_t size, std::align_val_t alignment)
{
    count(CALLER);
    return allocateAligned(size, alignment);
}

void* operator new[](size_t size, std::align_val_t alignment)
{
    count(CALLER);
    return allocateAligned(size, alignment);
}

// Deleting a null pointer through a direct call is counted as well, though __libc_free then does
// nothing.
void operator delete(void* block) noexcept
{
    count(CALLER);
    __libc_free(block);
}

void operator delete[](void* block) noexcept
{
    count(CALLER);
    __libc_free(block);
}

// The size is not needed, since the C library finds it from the block.
void operator delete(void* block, size_t) noexcept
{
    count(CALLER);
    __libc_free(block);
}

void operator delete[](void* block, size_t) noexcept
{
    count(CALLER);
    __libc_free(block);
}

// Blocks from __libc_memalign are released by the same __libc_free, so the alignment can be
// ignored here and in the forms below.
void operator delete(void* block, std::align_val_t) noexcept
{
    count(CALLER);
    __libc_free(block);
}

void operator delete[](void* block, std::align_val_t) noexcept
{
    count(CALLER);
    __libc_free(block);
}

void operator delete(void* block, size_t, std::align_val_t) noexcept
{
    count(CALLER);
    __libc_free(block);
}

void operator delete[](void* block, size_t, std::align_val_t) noexcept
{
    count(CALLER);
    __libc_free(block);
}
