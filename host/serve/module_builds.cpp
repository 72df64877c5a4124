/*
 * Maps saved paths to gauge modules through one table, and supplies what a rebuild of them needs.
 * The gauges from modulesTouchedBy can go to buildCommand, moduleFileIn then locates each module,
 * and firstMessages cuts the build's output down for display. SaveDebounce is separate and holds
 * only times: saw records a save, due compares the burst with a given time, and take ends it.
 */
#include "host/serve/module_builds.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace host::serve {

namespace {

// The source tree's folders whose files the gauge modules are built from, and
// which modules each rebuilds: everything else (the host, its own system
// room host/system/, the tests) is no module's, and its saves rebuild none.
struct WatchedFolder {
    // Matched as a plain prefix, so the slash keeps a sibling such as "mcpx/" from counting as
    // "mcp/".
    const char* folder;  // under the source tree, with its slash
    bool mcp;            // rebuilds Zeltra.MCP
    bool fmc;            // rebuilds Zeltra.FMC
};

// clang-format off
// folder             mcp    fmc
constexpr WatchedFolder kWatchedFolders[] = {
    {"mcp/",           true,  false},
    {"cdu/",           false, true },
    {"framework/",     true,  true },
    {"platform/",      true,  true },
    {"resources/mcp/", true,  false},
    {"resources/cdu/", false, true },
};
// clang-format on

// What editors write beside a file while saving it: "#x#", ".x.swp", "x~",
// vim's probe "4913".
bool isEditorScratch(const std::string& name)
{
    // An empty name counts as scratch too, which covers a path that ends in a slash.
    auto endsWith = [&](const char* end) { return name.ends_with(end); };
    return name.empty() || name[0] == '.' || name[0] == '#' || endsWith("~") || endsWith(".swp") ||
           endsWith(".swx") || endsWith(".tmp") || name == "4913";
}

}  // namespace

const std::vector<const GaugeNames*>& everyGaugeModule()
{
    static const std::vector<const GaugeNames*> gauges = {findGaugeNames("mcp"),
                                                          findGaugeNames("fmc")};
    return gauges;
}

const std::vector<std::string>& watchedFolders()
{
    // Each row's top folder, once: resources/ as a whole, as its gauges'
    // folders may be made after the start.
    static const std::vector<std::string> folders = [] {
        std::vector<std::string> tops;
        for (const WatchedFolder& watched : kWatchedFolders) {
            std::string folder = watched.folder;
            std::string top = folder.substr(0, folder.find('/'));
            // Both resources rows reduce to "resources", so the result is mcp, cdu, framework,
            // platform, resources, each once and in table order.
            if (std::find(tops.begin(), tops.end(), top) == tops.end()) {
                tops.push_back(top);
            }
        }
        return tops;
    }();
    return folders;
}

std::vector<const GaugeNames*> modulesTouchedBy(const std::string& relativePath)
{
    std::string name = std::filesystem::path(relativePath).filename().string();
    bool mcp = false;
    bool fmc = false;
    if (!isEditorScratch(name)) {
        // Flags gather over all rows, so a gauge is listed at most once and mcp comes before fmc
        // whichever row matched: "platform/a.cpp" gives both, "resources/cdu/b.bmp" only fmc.
        for (const WatchedFolder& watched : kWatchedFolders) {
            if (relativePath.starts_with(watched.folder)) {
                mcp = mcp || watched.mcp;
                fmc = fmc || watched.fmc;
            }
        }
    }
    std::vector<const GaugeNames*> touched;
    if (mcp) {
        touched.push_back(findGaugeNames("mcp"));
    }
    if (fmc) {
        touched.push_back(findGaugeNames("fmc"));
    }
    return touched;
}

std::vector<std::string> buildCommand(const std::string& buildDir,
                                      const std::vector<const GaugeNames*>& gauges)
{
    std::vector<std::string> command = {"cmake", "--build", buildDir, "--target"};
    for (const GaugeNames* gauge : gauges) {
        command.push_back(gauge->gaugeName);
    }
    return command;
}

std::string moduleFileIn(const std::string& folder, const GaugeNames& gauge,
                         const std::string& suffix)
{
    std::string file = std::string(gauge.gaugeName) + suffix;
    // Taking an error code keeps a failed check from throwing; it then counts as not found.
    std::error_code missing;
    if (std::filesystem::exists(folder + "/" + file, missing)) {
        return folder + "/" + file;
    }
    // Returned without a check, so the file may not exist here either.
    return folder + "/" + gauge.resourceFolder + "/" + file;
}

std::string firstMessages(const std::string& output)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < output.size()) {
        size_t end = output.find('\n', at);
        if (end == std::string::npos) {
            // The last line may lack its line break; it then runs to the end of the output.
            end = output.size();
        }
        lines.push_back(output.substr(at, end - at));
        at = end + 1;
    }
    auto reportsError = [](const std::string& line) {
        std::string lower = line;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return lower.find("error") != std::string::npos;
    };
    size_t first = lines.size() > kShownLines ? lines.size() - kShownLines : 0;
    auto found = std::find_if(lines.begin(), lines.end(), reportsError);
    if (found != lines.end()) {
        first = static_cast<size_t>(found - lines.begin());
    }
    std::string shown;
    for (size_t n = first; n < lines.size() && n < first + kShownLines; ++n) {
        // The 1 counts the line break. With 4000 bytes gathered, a 200-byte line is cut to its
        // first 96 and ends the text, which so never passes kShownBytes.
        if (shown.size() + lines[n].size() + 1 > kShownBytes) {
            shown += lines[n].substr(0, kShownBytes - std::min(kShownBytes, shown.size()));
            break;
        }
        shown += lines[n] + "\n";
    }
    return shown;
}

void SaveDebounce::saw(Clock::time_point when)
{
    // Only the burst's first save sets first_, so later saves put off the quiet time but not the
    // longest wait.
    if (!waiting_) {
        waiting_ = true;
        first_ = when;
    }
    last_ = when;
}

bool SaveDebounce::due(Clock::time_point now) const
{
    // The times mean something only while waiting_ is set, so it is tested first. With a quiet
    // time of 200 ms and a longest wait of 1000, saves every 100 ms still come due at 1000.
    return waiting_ && (now - last_ >= quiet_ || now - first_ >= longest_);
}

}  // namespace host::serve
