// What every benchmark program shares: a shared-block name of its own, so a
// run never meets a real navigation display's block or a test's, and the
// benchmark library's start and end around the cases a program registers.
#pragma once

#include "testing/block_object.h"

#include <benchmark/benchmark.h>

namespace bench {

// Runs registerCases, then the benchmarks the command line selects.
template <class Register>
int runBenchmarks(int argc, char** argv, const char* program, Register registerCases)
{
    useOwnBlockNamespace(program);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    int status = registerCases();
    if (status == 0) {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    return status;
}

}  // namespace bench
