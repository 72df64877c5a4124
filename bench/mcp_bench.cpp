// What the mode control panel costs its host: one refresh pass (all 27
// callbacks in child order) with nothing changed and with every watched value
// changing, its update routine with the ND link read-back, and one click of
// each kind. The stand-in host's checking pass and click are measured beside
// them for context.
#include "bench/bench_main.h"
#include "testing/lean_panel.h"
#include "testing/mcp_values.h"

#include <cstdio>

namespace {

using lean::Frame;
using namespace mcp_values;

struct ClickCase {
    const char* name;
    size_t first;   // clicked on even turns
    size_t second;  // and on odd turns
    bool handler;   // false: a plain key-event area
};

// clang-format off
const ClickCase kClicks[] = {
    // name                      first                     second                    handler
    {"KeyEventArea/HdgKnob",      area("hdg-up"),           area("hdg-up"),           false},
    {"Handler/SpeedKnob",         area("speed-up"),         area("speed-up"),         true},
    {"Handler/SpeedChangeover",   area("speed-changeover"), area("speed-changeover"), true},
    {"Handler/EfisToggleWxr",     area("wxr"),              area("wxr"),              true},
    {"Handler/RangeSelector",     area("range-up"),         area("range-down"),       true},
    {"Handler/MapModeSelector",   area("map-mode-map"),     area("map-mode-vor"),     true},
    {"Handler/Disengage",         area("disengage"),        area("disengage"),        true},
};
// clang-format on

lean::LeanPanel<> panel;
Frame cruise;
Frame turns[2];

void passUnchanged(benchmark::State& state)
{
    cruise.write();
    for (auto _ : state) {
        panel.pass();
    }
}

void passEveryValueChanging(benchmark::State& state)
{
    unsigned turn = 0;
    for (auto _ : state) {
        turns[turn++ & 1].write();
        panel.pass();
    }
    cruise.write();
}

// The writes alone, to subtract from the case above.
void hostWritesEveryValue(benchmark::State& state)
{
    unsigned turn = 0;
    for (auto _ : state) {
        turns[turn++ & 1].write();
        benchmark::ClobberMemory();
    }
    cruise.write();
}

void updateUnchanged(benchmark::State& state)
{
    cruise.write();
    for (auto _ : state) {
        panel.update();
    }
}

void hostUpdateUnchanged(benchmark::State& state)
{
    for (auto _ : state) {
        panel.hostUpdate();
    }
}

void click(benchmark::State& state, const ClickCase& clicked)
{
    unsigned turn = 0;
    for (auto _ : state) {
        panel.click((turn++ & 1) == 0 ? clicked.first : clicked.second);
    }
}

void hostClick(benchmark::State& state, const ClickCase& clicked)
{
    unsigned turn = 0;
    for (auto _ : state) {
        panel.hostClick((turn++ & 1) == 0 ? clicked.first : clicked.second);
    }
}

int registerCases()
{
    if (!panel.load(ZELTRA_MCP_MODULE)) {
        std::fprintf(stderr, "%s\n", panel.error().c_str());
        return 1;
    }
    panel.install();
    cruise = panel.frame(kCruise);
    turns[0] = panel.frame(kTurnA);
    turns[1] = panel.frame(kTurnB);
    for (const Frame* frame : {&cruise, &turns[0], &turns[1]}) {
        if (!panel.tokensLeftOut(*frame).empty()) {
            std::fprintf(stderr, "a value set leaves out token %u\n",
                         *panel.tokensLeftOut(*frame).begin());
            return 1;
        }
    }
    for (const ClickCase& clicked : kClicks) {
        for (size_t number : {clicked.first, clicked.second}) {
            const MouseArea& area = panel.area(number);
            bool isHandler = area.kind == AreaChild && area.handler != nullptr;
            if (area.kind != AreaChild || isHandler != clicked.handler) {
                std::fprintf(stderr, "%s: mouse record %zu is not that kind of area\n",
                             clicked.name, number);
                return 1;
            }
        }
    }

    benchmark::RegisterBenchmark("McpPass/Unchanged", passUnchanged);
    benchmark::RegisterBenchmark("McpPass/EveryValueChanging", passEveryValueChanging);
    benchmark::RegisterBenchmark("McpHostWrites/EveryValueChanging", hostWritesEveryValue);
    benchmark::RegisterBenchmark("McpUpdate/Unchanged", updateUnchanged);
    for (const ClickCase& clicked : kClicks) {
        benchmark::RegisterBenchmark((std::string("McpClick/") + clicked.name).c_str(), click,
                                     clicked);
    }
    // The stand-in host, which copies and checks every text: context only.
    benchmark::RegisterBenchmark("McpStandInHost/Update", hostUpdateUnchanged);
    benchmark::RegisterBenchmark("McpStandInHost/Click/SpeedKnob", hostClick, kClicks[1]);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, "mcp_bench", registerCases);
}
