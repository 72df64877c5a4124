// A fixed session for callgrind: both gauges installed, then a set number of
// passes and clicks of each kind, each phase measured on its own. Under
// callgrind (bench/callgrind-pass.sh) every phase is one dump named after it;
// the instruction counts are the same from run to run, so they can be
// compared change by change. Outside valgrind the program just runs the
// session, which shows that it works.
#include "testing/block_object.h"
#include "testing/cdu_values.h"
#include "testing/lean_panel.h"
#include "testing/mcp_values.h"

#include <valgrind/callgrind.h>

#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr int kRepeats = 1000;

lean::LeanPanel<> mcp;
lean::LeanPanel<> cdu;

// Runs step kRepeats times as the phase called name, counted apart from
// everything else, and says so on stdout for the script.
void phase(const char* name, const std::function<void(int)>& step)
{
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (int turn = 0; turn < kRepeats; ++turn) {
        step(turn);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT(name);
    std::printf("phase %s %d\n", name, kRepeats);
}

bool setUp(lean::LeanPanel<>& panel, const char* module)
{
    if (!panel.load(module)) {
        std::fprintf(stderr, "%s\n", panel.error().c_str());
        return false;
    }
    panel.install();
    return true;
}

}  // namespace

int main()
{
    useOwnBlockNamespace("callgrind_passes");
    if (!setUp(mcp, ZELTRA_MCP_MODULE) || !setUp(cdu, ZELTRA_FMC_MODULE)) {
        return 1;
    }

    {
        using namespace mcp_values;
        lean::Frame cruise = mcp.frame(kCruise);
        lean::Frame turns[2] = {mcp.frame(kTurnA), mcp.frame(kTurnB)};
        cruise.write();
        mcp.pass();
        phase("mcp.pass.unchanged", [](int) { mcp.pass(); });
        phase("mcp.pass.every-value-changing", [&](int turn) {
            turns[turn & 1].write();
            mcp.pass();
        });
        cruise.write();
        phase("mcp.update.unchanged", [](int) { mcp.update(); });
        phase("mcp.click.key-event-area", [](int) { mcp.click(mcp_values::area("hdg-up")); });
        phase("mcp.click.speed-knob", [](int) { mcp.click(mcp_values::area("speed-up")); });
        phase("mcp.click.efis-toggle", [](int) { mcp.click(mcp_values::area("wxr")); });
        phase("mcp.click.range-selector", [](int turn) {
            mcp.click((turn & 1) == 0 ? mcp_values::area("range-up")
                                      : mcp_values::area("range-down"));
        });
    }

    {
        using namespace cdu_values;
        lean::Frame quiet = cdu.frame(kQuiet);
        lean::Frame turns[2] = {cdu.frame(kTurnA), cdu.frame(kTurnB)};
        quiet.write();
        std::string fault = standbyLinesSkipAllWork(cdu);
        if (!fault.empty()) {
            std::fprintf(stderr, "standby lines work while unchanged: %s\n", fault.c_str());
            return 1;
        }
        phase("cdu.pass.unchanged", [](int) { cdu.pass(); });
        phase("cdu.standby-lines.unchanged", [](int) {
            for (size_t line : kStandbyLines) {
                cdu.callLine(line);
            }
        });
        phase("cdu.pass.simulator-values-changing", [&](int turn) {
            turns[turn & 1].write();
            cdu.pass();
        });
        phase("cdu.pass.everything-changing", [&](int turn) {
            turns[turn & 1].write();
            cdu.click(cdu_values::area("clear"));
            cdu.pass();
        });
        quiet.write();
        phase("cdu.click.line-key", [](int) { cdu.click(cdu_values::area("nav1-left-key")); });
        cdu.click(cdu_values::area("nav1-right-key"));
        phase("cdu.click.plus-key-on-standby", [](int) { cdu.click(cdu_values::area("plus")); });
        phase("cdu.click.transfer-key", [](int) { cdu.click(cdu_values::area("transfer")); });
        phase("cdu.click.next-key", [](int) { cdu.click(cdu_values::area("next")); });
    }

    mcp.kill();
    cdu.kill();
    return 0;
}
