// A seeded random session of one gauge, printed step by step so that two
// builds of the host and the gauge (native, and the real .gau under Wine) can
// be compared byte for byte: `zeltra-host trace --seed N --steps K mcp|fmc`.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace host {

struct TraceOptions {
    std::string gauge;       // "mcp" or "fmc"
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

// `zeltra-host trace` with the arguments after "trace": reads them, finds the
// module in moduleDir or moduleDir/<folder> as `run` does, plays the session
// to standard output. Returns the exit status: 0, 1 when the session could
// not start, 2 for arguments it does not take (with usage printed).
int traceCommand(int argc, char** argv, const std::string& moduleDir, const char* moduleSuffix,
                 const char* usage);

}  // namespace host
