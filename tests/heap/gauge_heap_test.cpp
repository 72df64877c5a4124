// The gauges never touch the heap: not while the host installs them, not in
// a refresh pass, not on a click, not at kill. Every heap call of the process
// is counted (heap_counter.cpp); a call counts against a gauge when its
// caller lies in the gauge's module or when it is made while the gauge runs.
// The counter itself is shown to see the heap calls of a helper module.
#include "testing/block_object.h"
#include "testing/cdu_values.h"
#include "testing/lean_panel.h"
#include "testing/mcp_values.h"
#include "tests/heap/heap_counter.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <span>
#include <string>

namespace {

using heap_counter::Counts;
using heap_counter::GaugeWatch;
using Panel = lean::LeanPanel<GaugeWatch>;

// Runs step as if it were the gauge running, and returns the heap calls it made.
Counts heapCallsOf(const std::function<void()>& step, bool asGauge)
{
    heap_counter::reset();
    if (asGauge) {
        GaugeWatch::enterGauge();
    }
    step();
    GaugeWatch::leaveGauge();
    return heap_counter::counts();
}

struct HelperCase {
    const char* function;
    Counts expected;  // from the module, while "in the gauge"
};

const HelperCase kHelperCases[] = {
    // clang-format off
    // function                      from module, while inside
    {"helperMallocAndFree",          {2, 2}},
    {"helperCallocAndFree",          {2, 2}},
    {"helperReallocAndFree",         {2, 2}},
    {"helperNewAndDelete",           {2, 2}},
    {"helperStrdupAndFree",          {1, 2}},   // strdup allocates inside the C library
    // A heap call made as a tail jump has its return address outside the
    // module; the count while the gauge runs is what still sees it.
    {"helperMallocThenTailCallFree", {1, 2}},
    {"helperNoHeap",                 {0, 0}},
    // clang-format on
};

TEST(HeapCounter, SeesEveryHeapCallOfAModuleAndNoneWhereThereIsNone)
{
    void* helper = dlopen(ZELTRA_HEAP_HELPER, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(helper, nullptr) << dlerror();
    for (const HelperCase& row : kHelperCases) {
        auto* function = reinterpret_cast<void (*)()>(dlsym(helper, row.function));
        ASSERT_NE(function, nullptr) << row.function;
        ASSERT_TRUE(heap_counter::watchModule(reinterpret_cast<void*>(function)));

        Counts inside = heapCallsOf(function, true);
        EXPECT_EQ(inside.fromModule, row.expected.fromModule) << row.function;
        EXPECT_EQ(inside.whileInGauge, row.expected.whileInGauge) << row.function;

        // Outside the gauge only the module's own calls count.
        Counts outside = heapCallsOf(function, false);
        EXPECT_EQ(outside.fromModule, row.expected.fromModule) << row.function;
        EXPECT_EQ(outside.whileInGauge, 0u) << row.function;
    }
    dlclose(helper);
}

TEST(HeapCounter, DoesNotCountTheHostsOwnHeapCalls)
{
    void* helper = dlopen(ZELTRA_HEAP_HELPER, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(helper, nullptr) << dlerror();
    ASSERT_TRUE(heap_counter::watchModule(dlsym(helper, "helperNoHeap")));
    Counts counted = heapCallsOf([] { std::string grown(1000, 'x'); }, false);
    EXPECT_EQ(counted, (Counts{0, 0}));
    dlclose(helper);
}

struct GaugeCase {
    const char* name;
    const char* module;
    std::span<const lean::TokenValue> quiet;
    std::span<const lean::TokenValue> turnA;
    std::span<const lean::TokenValue> turnB;
};

const GaugeCase kGauges[] = {
    {"Mcp", ZELTRA_MCP_MODULE, mcp_values::kCruise, mcp_values::kTurnA, mcp_values::kTurnB},
    {"Fmc", ZELTRA_FMC_MODULE, cdu_values::kQuiet, cdu_values::kTurnA, cdu_values::kTurnB},
};

void PrintTo(const GaugeCase& gauge, std::ostream* out)
{
    *out << gauge.name;
}

class GaugeHeap : public ::testing::TestWithParam<GaugeCase> {
protected:
    void SetUp() override
    {
        // The panel's block under a name of this run's own.
        ASSERT_TRUE(useOwnBlockNamespace("heap_tests"));
    }

    // Runs a step of the session and expects no heap call of the gauge in it.
    void expectNoHeapCalls(const char* step, const std::function<void()>& run)
    {
        heap_counter::reset();
        run();
        Counts counted = heap_counter::counts();
        EXPECT_EQ(counted.fromModule, 0u) << step << ": heap calls from the gauge's module";
        EXPECT_EQ(counted.whileInGauge, 0u) << step << ": heap calls while the gauge ran";
    }
};

TEST_P(GaugeHeap, NoHeapCallInInstallPassesClicksUpdatesOrKill)
{
    const GaugeCase& gauge = GetParam();
    Panel panel;
    ASSERT_TRUE(panel.load(gauge.module)) << panel.error();
    ASSERT_TRUE(heap_counter::watchModule(panel.host().findSymbol("Linkage")));

    expectNoHeapCalls("install", [&] { panel.install(); });
    lean::Frame quiet = panel.frame(gauge.quiet);
    lean::Frame turns[2] = {panel.frame(gauge.turnA), panel.frame(gauge.turnB)};
    ASSERT_TRUE(panel.tokensLeftOut(turns[0]).empty());

    expectNoHeapCalls("passes, nothing changed", [&] {
        quiet.write();
        for (int pass = 0; pass < 100; ++pass) {
            panel.pass();
        }
    });
    expectNoHeapCalls("passes, every value changing", [&] {
        for (int pass = 0; pass < 100; ++pass) {
            turns[pass & 1].write();
            panel.pass();
        }
    });
    expectNoHeapCalls("update routine", [&] {
        for (int update = 0; update < 10; ++update) {
            panel.update();
        }
    });
    // Every click area, each clicked three times with a pass after each click.
    expectNoHeapCalls("clicks", [&] {
        for (size_t number = 1; panel.area(number).kind != AreaEndOfList; ++number) {
            for (int click = 0; click < 3; ++click) {
                if (panel.click(number)) {
                    panel.pass();
                }
            }
        }
    });
    expectNoHeapCalls("kill", [&] { panel.kill(); });
    expectNoHeapCalls("install again", [&] { panel.install(); });
    expectNoHeapCalls("pass after the new install", [&] { panel.pass(); });
    expectNoHeapCalls("kill again", [&] { panel.kill(); });
    EXPECT_GT(panel.keyEventsSent, 0u) << "the clicks reached the gauge";
    EXPECT_TRUE(panel.host().faults.empty()) << panel.host().faults.front();
}

INSTANTIATE_TEST_SUITE_P(BothGauges, GaugeHeap, ::testing::ValuesIn(kGauges),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
