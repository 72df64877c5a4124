// Any bytes as a scenario file, run by the stand-in host against each gauge
// in turn: the scenario runner, its words and numbers, every command and
// expectation, within the limits a scenario has. Beyond the sanitizers'
// findings, each run must end with its closing count, and no output line may
// be longer than a message with a short prefix of what the input held.
#include "host/module/panel_host.h"
#include "host/scenario/scenario.h"
#include "testing/block_object.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

host::ScenarioOptions options;

// The modules stay loaded for the whole process: the fuzzer keeps counting
// their coverage, and each run's load finds them in memory.
host::LoadedGauge* keptModules[2];

constexpr size_t kLongestOutputLine = 2000;

[[noreturn]] void fail(const std::string& what, const std::string& output)
{
    std::fprintf(stderr, "scenario_fuzzer: %s\n--- output ---\n%s\n", what.c_str(),
                 output.substr(0, 4000).c_str());
    std::abort();
}

void runAgainst(const char* gauge, const std::string& scenario)
{
    std::ostringstream out;
    std::string text = std::string("load ") + gauge + "\ninstall\n" + scenario;
    host::ScenarioResult result = host::runScenarioText("fuzz.scn", text, options, out);
    std::string output = out.str();
    std::string closing =
        std::to_string(result.passed) + " passed, " + std::to_string(result.failed) + " failed\n";
    if (output.size() < closing.size() ||
        output.compare(output.size() - closing.size(), closing.size(), closing) != 0) {
        fail("the run did not end with its closing count", output);
    }
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() > kLongestOutputLine) {
            fail("an output line of " + std::to_string(line.size()) + " characters", output);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    useOwnBlockNamespace("fuzz-scenario");
    removeBlock();
    atexit([] { removeBlock(); });
    const char* modules[] = {ZELTRA_MCP_MODULE, ZELTRA_FMC_MODULE};
    for (int n = 0; n < 2; ++n) {
        keptModules[n] = new host::LoadedGauge;
        if (!keptModules[n]->load(modules[n])) {
            std::fprintf(stderr, "%s\n", keptModules[n]->error().c_str());
            std::abort();
        }
    }
    options.moduleDir = ZELTRA_MODULE_DIR;
    options.resourceDir = "";      // no bitmaps: the renderer has a target of its own
    options.outputDir = "";        // pictures are drawn, never written
    options.loadsAnyPath = false;  // an input names no file to load
    options.workBudget = 5000;     // passes and clicks per run
    options.waits = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string scenario(reinterpret_cast<const char*>(data), size);
    runAgainst("mcp", scenario);
    runAgainst("fmc", scenario);
    return 0;
}
