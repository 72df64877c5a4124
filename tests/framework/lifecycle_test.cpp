// The seven gauge routines as the host sees them: which services each calls,
// in which order, with which arguments, on both modules loaded from their files.
#include "host/module/panel_host.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using host::LoadedGauge;
using host::ServiceCall;

struct ModuleCase {
    const char* path;
    const char* gaugeName;
};

const ModuleCase kModules[] = {
    {ZELTRA_MCP_MODULE, "Zeltra.MCP"},
    {ZELTRA_FMC_MODULE, "Zeltra.FMC"},
};

// The host's record keeps service arguments as integers, so expected pointers are converted to the
// same type before comparing.
uintptr_t word(const void* pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}

// Kept at file scope because a service is a plain function pointer with no room for context. The
// test that uses it sets it to zero first.
int queriesSeen = 0;

void GAUGE_CALL countQuery(ElementHeader*)
{
    ++queriesSeen;
}

class Lifecycle : public ::testing::TestWithParam<ModuleCase> {
protected:
    // A failed load is a fatal failure here, so the test body does not run on a gauge that never
    // loaded.
    void SetUp() override
    {
        ASSERT_TRUE(gauge.load(GetParam().path)) << gauge.error();
        root = word(&gauge.root());
    }

    // The calls recorded since the last look, then forgets them.
    std::vector<ServiceCall> takeCalls()
    {
        std::vector<ServiceCall> calls = gauge.serviceCalls;
        gauge.serviceCalls.clear();
        return calls;
    }

    // Asks the gauge again at each use, unlike root, which is read once after the load.
    uintptr_t mouseList() { return word(gauge.mouseAreas()); }
    uintptr_t header() { return word(&gauge.header()); }

    LoadedGauge gauge;
    uintptr_t root = 0;
};

// The size check comes first because a fatal failure returns from this helper, which keeps the
// loop from reading past the end of a shorter actual list.
void expectCalls(const std::vector<ServiceCall>& actual, const std::vector<ServiceCall>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].slot, expected[i].slot) << "call " << i;
        EXPECT_EQ(actual[i].arguments, expected[i].arguments) << "call " << i;
    }
}

TEST_P(Lifecycle, ModuleRecordsCarryTheValuesTheHostLooksFor)
{
    LoadedModule module = loadModule(GetParam().path);
    ASSERT_NE(module, nullptr);
    auto* linkage = static_cast<Linkage*>(findModuleSymbol(module, "Linkage"));
    auto* imports = static_cast<ImportTable*>(findModuleSymbol(module, "ImportTable"));
    ASSERT_NE(linkage, nullptr);
    ASSERT_NE(imports, nullptr);

    EXPECT_EQ(linkage->moduleId, 0x13u);
    // A null in entry 1 means the module offers no more than one gauge; the element list below is
    // checked the same way.
    EXPECT_EQ(linkage->gauges[1], nullptr);
    EXPECT_EQ(imports->importId, 0x0Fu);
    EXPECT_EQ(imports->endEntry[0], 0u);
    EXPECT_EQ(imports->endEntry[1], 0u);

    const GaugeHeader& header = *linkage->gauges[0];
    EXPECT_EQ(header.version, 610u);
    EXPECT_STREQ(header.name, GetParam().gaugeName);
    EXPECT_EQ(header.defaultSize, 140u);
    EXPECT_EQ(header.elementList[1], nullptr);
    const ElementHeader& background = *header.elementList[0];
    EXPECT_EQ(background.kind, KindStaticImage);
    EXPECT_EQ(background.bitmapId, 0x1000);
    EXPECT_EQ(background.imageFlags, 1u);
    EXPECT_EQ(background.failureList, nullptr);

    // The module routines run without touching the host.
    linkage->moduleInit();
    linkage->moduleDeinit();
    unloadModule(module);
}

TEST_P(Lifecycle, InstallHandsOverElementsThenMouseAreasThenRegisters)
{
    // The two values with the top bit set would show a sign extension: where uintptr_t has 64
    // bits, 0x80000000 must not arrive as 0xFFFFFFFF80000000.
    for (uint32_t argument : {0u, 1u, 0x80000000u, 0xFFFFFFFFu}) {
        gauge.install(argument);
        // The host's image record for the background, 4 bytes in: its size.
        uintptr_t backgroundSize = word(&gauge.element(0).image) + 4;
        expectCalls(takeCalls(),
                    {
                        {SlotElementListInstall, {root, argument, 0}},
                        {SlotMouseAreaInstall, {mouseList(), header(), backgroundSize}},
                        {SlotMouseAreaRegister, {mouseList(), header(), 0}},
                    });
        // Kill makes service calls of its own. They are taken and dropped so that the next round's
        // list starts with the install.
        gauge.kill();
        takeCalls();
    }
}

TEST_P(Lifecycle, MouseInstallGetsFourWhenTheHostLeftTheImageWordZero)
{
    gauge.setsImageWords = false;
    gauge.install(7);
    std::vector<ServiceCall> calls = takeCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[1].slot, SlotMouseAreaInstall);
    // The gauge adds the offset of 4 without testing the image word, so a zero word gives 0 + 4 =
    // 4.
    EXPECT_EQ(calls[1].arguments[2], 4u);
}

TEST_P(Lifecycle, EachOtherRoutineForwardsToItsOneService)
{
    gauge.install(0);
    // Read before the kill, so that the unregister call below is compared with the list the gauge
    // had while installed.
    uintptr_t areas = mouseList();
    takeCalls();

    gauge.query();
    expectCalls(takeCalls(), {{SlotElementListQuery, {root, 0, 0}}});
    gauge.initialize();
    expectCalls(takeCalls(), {{SlotElementListInitialize, {root, 0, 0}}});
    gauge.update();
    expectCalls(takeCalls(), {{SlotElementListUpdate, {root, 0, 0}}});
    // The last value is no likely phase; it shows that the argument is passed on unchanged,
    // whatever it is.
    for (uint32_t phase : {0u, 2u, 0xDEADBEEFu}) {
        gauge.generate(phase);
        expectCalls(takeCalls(), {{SlotElementListGenerate, {root, phase, 0}}});
    }
    gauge.draw();
    expectCalls(takeCalls(), {{SlotElementListDraw, {root, 0, 0}}});
    // Kill is the exception with two calls, and they undo the install in reverse: mouse areas
    // first, then elements.
    gauge.kill();
    expectCalls(takeCalls(), {
                                 {SlotMouseAreaUnregister, {areas, header(), 0}},
                                 {SlotElementListKill, {root, 0, 0}},
                             });
    // The message is evaluated only when the expectation fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(gauge.faults.empty()) << gauge.faults.front();
}

TEST_P(Lifecycle, ServicesAreLookedUpAfreshAtEveryCall)
{
    auto* imports = static_cast<ImportTable*>(gauge.findSymbol("ImportTable"));
    ASSERT_NE(imports, nullptr);
    PanelServices* original = imports->services;

    queriesSeen = 0;
    // A full copy, so that the query entry is the one difference between the two tables.
    PanelServices other = *original;
    other.elementListQuery = countQuery;
    // Only the pointer in the import table changes. A gauge that had kept the table or the
    // function from an earlier call would miss countQuery.
    imports->services = &other;
    gauge.query();
    // The original goes back before the second query, which therefore reaches the recording
    // service: one query counted, one recorded. It also keeps the module from pointing at a local
    // table after the test ends.
    imports->services = original;
    gauge.query();

    EXPECT_EQ(queriesSeen, 1);
    expectCalls(takeCalls(), {{SlotElementListQuery, {root, 0, 0}}});
}

INSTANTIATE_TEST_SUITE_P(BothModules, Lifecycle, ::testing::ValuesIn(kModules),
                         [](const auto& param) {
                             // Drops the seven characters of "Zeltra.", leaving "MCP" or "FMC".
                             // GoogleTest accepts no dot in a parameter name.
                             return std::string(param.param.gaugeName).substr(7);
                         });

}  // namespace
