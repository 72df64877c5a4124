// A finding of the fuzz targets must replay from its input alone, so each
// input has to start from the module's load state whatever ran before it.
// Every seed is run after every other one: what the gauge then shows must be
// what it shows after that seed run first.
#include "fuzz/fuzz_drivers.h"
#include "fuzz/gauge_profiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ReplayCase {
    const char* name;
    const GaugeProfile* profile;
    const char* seeds;
};

void PrintTo(const ReplayCase& row, std::ostream* out)
{
    *out << row.name;
}

// Every text with its highlight, every icon state.
std::string shown(FuzzHarness& harness)
{
    std::ostringstream out;
    for (const host::ElementState& state : harness.gauge().elements()) {
        if (state.element->kind == KindString) {
            const auto* line = reinterpret_cast<const StringElement*>(state.element);
            out << '"' << state.text.data() << "\" " << line->highlightFirst << ','
                << line->highlightLast << "; ";
        } else if (state.element->kind == KindIcon) {
            out << state.iconState << "; ";
        }
    }
    return out.str();
}

class FuzzReplay : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(FuzzReplay, EverySeedShowsTheSameAfterAnyOtherSeed)
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    for (const fs::directory_entry& entry : fs::directory_iterator(GetParam().seeds)) {
        std::ifstream file(entry.path(), std::ios::binary);
        seeds.emplace_back(entry.path().filename().string(),
                           std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {}));
    }
    ASSERT_FALSE(seeds.empty());

    FuzzHarness harness(*GetParam().profile);
    auto run = [&harness](const std::vector<uint8_t>& input) {
        runSequence(harness, kAllOps, input.data(), input.size());
        return shown(harness);
    };
    std::vector<std::string> first;
    for (const auto& seed : seeds) {
        first.push_back(run(seed.second));
    }
    for (const auto& before : seeds) {
        for (size_t i = 0; i < seeds.size(); ++i) {
            run(before.second);
            EXPECT_EQ(run(seeds[i].second), first[i])
                << seeds[i].first << " after " << before.first;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothGauges, FuzzReplay,
                         ::testing::Values(ReplayCase{"MCP", &kMcpProfile, ZELTRA_MCP_SEEDS},
                                           ReplayCase{"CDU", &kCduProfile, ZELTRA_CDU_SEEDS}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
