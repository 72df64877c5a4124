// What the radio unit costs its host: one refresh pass (all 17 line
// callbacks in child order) with nothing changed, with every watched value
// changing while the standby lines stand still, and with everything changing
// down to the standby lines; the standby lines alone; its update routine;
// and one click of each kind. The stand-in host's checking pass and click are
// measured beside them for context.
#include "bench/bench_main.h"
#include "testing/cdu_values.h"
#include "testing/lean_panel.h"

#include <cstdio>

namespace {

using lean::Frame;
using namespace cdu_values;

struct ClickCase {
    const char* name;
    size_t setUp;  // clicked once before the timing; 0 for none
    size_t clicked;
};

// clang-format off
const ClickCase kClicks[] = {
    // name                                  set up                   clicked
    {"Handler/Nav1LeftLineKey",              0,                       area("nav1-left-key")},
    {"Handler/Nav1RightLineKey",             0,                       area("nav1-right-key")},
    {"Handler/StandbyStepArea",              0,                       area("nav1-standby-whole-up")},
    {"Handler/PlusKeyOnStandbyField",        area("nav1-right-key"),  area("plus")},
    {"Handler/NextKey",                      0,                       area("next")},
    {"Handler/TransferKey",                  area("nav1-right-key"),  area("transfer")},
    {"Handler/ClearKey",                     0,                       area("clear")},
};
// clang-format on

lean::LeanPanel<> panel;
Frame quiet;
Frame turns[2];

void passUnchanged(benchmark::State& state)
{
    quiet.write();
    panel.pass();
    for (auto _ : state) {
        panel.pass();
    }
}

void passSimulatorValuesChanging(benchmark::State& state)
{
    unsigned turn = 0;
    for (auto _ : state) {
        turns[turn++ & 1].write();
        panel.pass();
    }
    quiet.write();
}

// The clear key resets the refresh guards: every standby line rewrites too.
void passEverythingChanging(benchmark::State& state)
{
    unsigned turn = 0;
    for (auto _ : state) {
        turns[turn++ & 1].write();
        panel.click(area("clear"));
        panel.pass();
    }
    quiet.write();
}

void hostWritesEveryValue(benchmark::State& state)
{
    unsigned turn = 0;
    for (auto _ : state) {
        turns[turn++ & 1].write();
        benchmark::ClobberMemory();
    }
    quiet.write();
}

void standbyLinesUnchanged(benchmark::State& state)
{
    panel.pass();
    for (auto _ : state) {
        for (size_t line : kStandbyLines) {
            benchmark::DoNotOptimize(panel.callLine(line));
        }
    }
}

void standbyLinesAfterGuardReset(benchmark::State& state)
{
    for (auto _ : state) {
        panel.click(area("clear"));
        for (size_t line : kStandbyLines) {
            benchmark::DoNotOptimize(panel.callLine(line));
        }
    }
}

void updateUnchanged(benchmark::State& state)
{
    quiet.write();
    panel.pass();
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
    if (clicked.setUp != 0) {
        panel.click(clicked.setUp);
    }
    for (auto _ : state) {
        panel.click(clicked.clicked);
    }
    panel.click(area("clear"));
}

void hostClick(benchmark::State& state, const ClickCase& clicked)
{
    if (clicked.setUp != 0) {
        panel.click(clicked.setUp);
    }
    for (auto _ : state) {
        panel.hostClick(clicked.clicked);
    }
    panel.click(area("clear"));
}

int registerCases()
{
    if (!panel.load(ZELTRA_FMC_MODULE)) {
        std::fprintf(stderr, "%s\n", panel.error().c_str());
        return 1;
    }
    panel.install();
    quiet = panel.frame(kQuiet);
    turns[0] = panel.frame(kTurnA);
    turns[1] = panel.frame(kTurnB);
    for (const Frame* frame : {&quiet, &turns[0], &turns[1]}) {
        if (!panel.tokensLeftOut(*frame).empty()) {
            std::fprintf(stderr, "a value set leaves out token %u\n",
                         *panel.tokensLeftOut(*frame).begin());
            return 1;
        }
    }
    for (const ClickCase& clicked : kClicks) {
        const MouseArea& area = panel.area(clicked.clicked);
        if (area.kind != AreaChild || area.handler == nullptr) {
            std::fprintf(stderr, "%s: mouse record %zu has no handler\n", clicked.name,
                         clicked.clicked);
            return 1;
        }
    }
    // The unchanged cases mean something only if the guards skip all work.
    quiet.write();
    std::string fault = standbyLinesSkipAllWork(panel);
    if (!fault.empty()) {
        std::fprintf(stderr, "standby lines work while unchanged: %s\n", fault.c_str());
        return 1;
    }
    std::printf("Standby lines unchanged: no byte of their texts written, 0.0 returned.\n");

    benchmark::RegisterBenchmark("CduPass/Unchanged", passUnchanged);
    benchmark::RegisterBenchmark("CduPass/SimulatorValuesChanging", passSimulatorValuesChanging);
    benchmark::RegisterBenchmark("CduPass/EverythingChanging", passEverythingChanging);
    benchmark::RegisterBenchmark("CduHostWrites/EveryValueChanging", hostWritesEveryValue);
    benchmark::RegisterBenchmark("CduStandbyLines/Unchanged", standbyLinesUnchanged);
    benchmark::RegisterBenchmark("CduStandbyLines/AfterGuardReset", standbyLinesAfterGuardReset);
    benchmark::RegisterBenchmark("CduUpdate/Unchanged", updateUnchanged);
    for (const ClickCase& clicked : kClicks) {
        benchmark::RegisterBenchmark((std::string("CduClick/") + clicked.name).c_str(), click,
                                     clicked);
    }
    // The stand-in host, which copies and checks every text: context only.
    benchmark::RegisterBenchmark("CduStandInHost/Update", hostUpdateUnchanged);
    benchmark::RegisterBenchmark("CduStandInHost/Click/TransferKey", hostClick, kClicks[5]);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, "cdu_bench", registerCases);
}
