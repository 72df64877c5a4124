// A seeded random session of one gauge, printed step by step so that two
// builds of the host and the gauge (native, and the real .gau under Wine) can
// be compared byte for byte: `zeltra-host trace --seed N --steps K mcp|fmc`.
// Each step does one thing a simulator, a crew or the navigation display
// could do, then prints everything the gauge shows and did, one line each:
//   #<step> <what was done>
//   vars <token>=<bits> ...          every watched variable, raw bits in hex
//   sel <id>                         the simulator's selected item
//   <n> text "<text>" hl <first> <last> ret <bits>     a text box
//   <n> state <state> ret <bits>     an icon
//   key <event> <value>              each key event sent during the step
//   fault <message>                  each fault the host noticed
//   block <120 hex digits>           "NDPassData", for a gauge that uses it
// Nothing printed depends on a pointer, on the order of a hash table or on
// how a library prints a double: values go out as their raw bits.
#pragma once

#include "host/module/gauge_names.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace host::trace {

struct TraceOptions {
    const GaugeNames* gauge = nullptr;
    std::string modulePath;  // the module file to load
    uint64_t seed = 1;
    uint64_t steps = 1000;
    // 0: every line. N: in place of the lines, one line each N steps with a
    // 64-bit digest (FNV-1a) of the lines of those steps, for long runs.
    uint64_t digestEvery = 0;
    // Lines of the steps before this one are played but not printed.
    uint64_t printFrom = 0;
};

// Plays the session and writes every line to out. False, with error set, when
// the module cannot be loaded or the block cannot be opened.
bool runTrace(const TraceOptions& options, std::FILE* out, std::string& error);

}  // namespace host::trace
