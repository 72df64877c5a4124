// What every benchmark program shares: a shared-block name of its own, so a
// run never meets a real navigation display's block or a test's, and the
// benchmark library's start and end around the cases a program registers.
#pragma once

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

namespace bench {

inline std::string useOwnBlockNamespace(const char* program)
{
    std::string space = std::string(program) + "-" + std::to_string(getpid());
    setenv("ZELTRA_BLOCK_NAMESPACE", space.c_str(), 1);
    return "/" + space + ".NDPassData";
}

// Runs registerCases, then the benchmarks the command line selects.
template <class Register>
int runBenchmarks(int argc, char** argv, const char* program, Register registerCases)
{
    std::string block = useOwnBlockNamespace(program);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    int status = registerCases();
    if (status == 0) {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    shm_unlink(block.c_str());
    return status;
}

}  // namespace bench
