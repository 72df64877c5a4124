// What a panel on a screen costs the stand-in host, beside the same work at
// the gauges' own size: the demonstration panel at 800 x 600 draws both
// gauges at their own size, at 1280 x 1024 at 1.6 times it. Drawn in
// memory (nothing written), through the scenario runner as the workbench's
// host does it; a click goes from the screen's pixel to its area and its
// key event.
#include "bench/bench_main.h"
#include "host/scenario/scenario_runner.h"

#include <filesystem>
#include <sstream>

namespace {

std::ostringstream said;
std::unique_ptr<host::scenario::ScenarioRunner> runner;

// hdg-up of the MCP at its centre, where each screen draws it.
struct ScreenCase {
    const char* size;
    const char* knob;
};
constexpr ScreenCase kOwnSize{"800x600", "click screen 395 525"};
constexpr ScreenCase kLarger{"1280x1024", "click screen 632 904"};

void onScreen(const ScreenCase& screen)
{
    runner->runOne(std::string("screen ") + screen.size);
    runner->runOne("update");
}

void run(benchmark::State& state, const ScreenCase& screen, const std::string& line)
{
    onScreen(screen);
    for (auto _ : state) {
        runner->runOne(line);
    }
    if (!runner->lineFailures().empty()) {
        state.SkipWithError(runner->lineFailures().front().c_str());
    }
    said.str("");
}

int registerCases()
{
    namespace fs = std::filesystem;
    host::ScenarioOptions options;
    options.moduleDir = fs::path(ZELTRA_MCP_MODULE).parent_path().parent_path().string();
    options.resourceDir = ZELTRA_REPOSITORY_DIR "/resources";
    options.outputDir = "";  // pictures drawn, never written
    runner = std::make_unique<host::scenario::ScenarioRunner>("", options, said);
    runner->runOne("panel " ZELTRA_REPOSITORY_DIR "/panels/demo/panel.cfg 800x600");
    runner->runOne("update");
    if (!runner->lineFailures().empty()) {
        std::fprintf(stderr, "panel_bench: %s\n", runner->lineFailures().front().c_str());
        return 1;
    }
    // clang-format off
    //                                name                                  screen     what is done
    benchmark::RegisterBenchmark("Draw/Mcp/OwnSize",          run, kOwnSize, "render mcp.png");
    benchmark::RegisterBenchmark("Draw/Mcp/At1280x1024",      run, kLarger,  "render mcp.png");
    benchmark::RegisterBenchmark("Draw/Screen/800x600",       run, kOwnSize, "render screen s.png");
    benchmark::RegisterBenchmark("Draw/Screen/1280x1024",     run, kLarger,  "render screen s.png");
    benchmark::RegisterBenchmark("Click/Mcp/ByName",          run, kOwnSize, "click hdg-up");
    benchmark::RegisterBenchmark("Click/Screen/800x600",      run, kOwnSize, kOwnSize.knob);
    benchmark::RegisterBenchmark("Click/Screen/1280x1024",    run, kLarger,  kLarger.knob);
    // clang-format on
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, "panel_bench", registerCases);
}
