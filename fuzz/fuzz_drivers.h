// How a fuzz input drives a harness. Each run starts from the module's load
// state (FuzzHarness::reset), so an input that fails fails again on its own.
#pragma once

#include "fuzz/fuzz_harness.h"

#include <stddef.h>
#include <stdint.h>

// Values for every watched variable, round and round the tokens, an update
// after each full round and one at the end. The first byte chooses a mouse
// record to click first (0: none), which puts the gauge in one of its modes
// (the speed window in Mach, a CDU field selected). Each value is one tag
// byte: below the hostile table's length a value from it, otherwise eight raw
// bytes, little-endian.
void runValues(FuzzHarness& harness, const uint8_t* data, size_t size);

// A sequence of operations, each an opcode byte and its operands.
enum class Op : uint8_t {
    Update,                        // -
    SetHostile,                    // token index, hostile table index
    SetRaw,                        // token index, 8 bytes
    ClickRecord,                   // record index (taken modulo the list's length)
    ClickAt,                       // x, y: 16 bits each, taken around the gauge
    WriteBlock,                    // offset, length, bytes (the gauge without a block ignores it)
    WriteField,                    // field 0 to 2, 10 bytes
    Reinstall,                     // -
    InstallAgain,                  // -
    OtherRoutine,                  // which (query, initialize, generate with a phase, draw)
};

// The opcode byte picks ops[byte % count].
struct OpSet {
    const Op* ops;
    size_t count;
};

// Every operation, for the sequence targets.
extern const OpSet kAllOps;
// The block, updates and clicks only, for the block target.
extern const OpSet kBlockOps;

void runSequence(FuzzHarness& harness, const OpSet& ops, const uint8_t* data, size_t size);
