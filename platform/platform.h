// The one place where the target platform is chosen. Everything that differs
// between the 32-bit Windows deliverables and the native Linux build is
// declared here once; each operation has one body per platform in the
// platform/*.cpp files beside this header. No other folder tests the platform.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The host calls every gauge routine, callback and mouse handler, and every
// panel service, with the 32-bit Windows standard calling convention.
#if defined(_WIN32) && !defined(_WIN64)
#define GAUGE_CALL __stdcall
#else
#define GAUGE_CALL
#endif

// The only two names a module exports: writable C data the host reads and fills.
#if defined(_WIN32)
#define GAUGE_EXPORT __declspec(dllexport)
#else
#define GAUGE_EXPORT __attribute__((visibility("default")))
#endif

// True on the build whose binary layouts the host reads (32-bit addresses).
constexpr bool kHostLayoutBuild = sizeof(void*) == 4;

// ---- Text --------------------------------------------------------------------
// Formats into out with the integer conversions the gauges use (%d, %X, with
// flags and widths: "%03d", "%02X", "1%04X"...). Arguments are 32-bit integers.
// out must have room for the result; the gauges size every buffer for it.
// Returns the number of characters written, without the terminating NUL.
int formatText(char* out, const char* format, ...);

// ---- Named shared block --------------------------------------------------------
// A named block of memory that every module opening the same name shares.
// Handles and views are opaque; a null value means "none".
using SharedBlockHandle = void*;

// Opens the block while another user has it open, or creates it zero-filled
// when no one has. It lives as long as its users: the last close removes it,
// so a new session starts from zeros. Null when it cannot be had.
SharedBlockHandle createSharedBlock(const char* name, uint32_t size);
// Maps the whole block; null when that fails.
void* mapSharedBlock(SharedBlockHandle block, uint32_t size);
void unmapSharedBlock(void* view, uint32_t size);
void closeSharedBlock(SharedBlockHandle block);
// For a host to call as it starts: removes every block of that name in a
// namespace (ZELTRA_BLOCK_NAMESPACE, as each workbench and test program has
// one) that no one holds, what users killed before they could close it left;
// never one that a user holds or is opening, and only this user's.
// Natively such a block would stay until the machine restarts; the machine's
// own block, in no namespace, is replaced by its next open instead. Returns
// how many went. Windows removes a mapping with its last handle: nothing to
// do there.
int removeLeftoverSharedBlocks(const char* name);

// ---- The x87 precision (used by the stand-in host) --------------------------------
// The simulator's process may leave the x87 FPU rounding every result to 24
// or 53 bits of significand rather than 64 (Direct3D sets 24 unless told
// otherwise), and a 32-bit gauge computes in that FPU. The Windows build of
// the host sets the precision around each call into a gauge. Natively the
// gauges compute in SSE registers, which have no such setting.
using FpuControl = uint32_t;
// True where the precision can be set: the 32-bit Windows build.
bool fpuPrecisionSettable();
// The FPU's control word as it stands, and the same word loaded back; 0 and
// nothing natively.
FpuControl currentFpuControl();
void loadFpuControl(FpuControl control);
// control with its precision set to bits (24, 53 or 64); control unchanged
// for any other bits, and natively.
FpuControl withFpuPrecision(FpuControl control, int bits);
// The precision control holds (24, 53 or 64); 0 natively.
int fpuPrecisionOf(FpuControl control);
