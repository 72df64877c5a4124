// What a save in the source tree asks of the gauge modules: which of them it
// touches, the build that remakes them, where a build leaves each one, and
// what of the build's output the page shows when it fails.
#pragma once

#include "host/module/gauge_names.h"

#include <chrono>
#include <string>
#include <vector>

namespace host::serve {

// The gauges a changed file's path (relative to the source tree) touches, in
// the workbench's order (mcp, fmc); none for a file outside the gauges'
// folders or an editor's scratch file.
std::vector<const GaugeNames*> modulesTouchedBy(const std::string& relativePath);

// Every gauge a save under the source tree can touch, and the source
// tree's folders to watch for them.
const std::vector<const GaugeNames*>& everyGaugeModule();
const std::vector<std::string>& watchedFolders();

// cmake --build DIR --target <each gauge's module>.
std::vector<std::string> buildCommand(const std::string& buildDir,
                                      const std::vector<const GaugeNames*>& gauges);

// A gauge's module file in a folder: DIR/<gauge><suffix> when it is there
// (a folder of modules), else in its gauge's folder (as a build tree keeps it).
std::string moduleFileIn(const std::string& folder, const GaugeNames& gauge,
                         const std::string& suffix);

// The compiler's first messages out of a build's output: from the first
// line that reports an error, at most kShownLines lines and kShownBytes
// bytes; the last lines when no line says "error".
constexpr size_t kShownLines = 20;
constexpr size_t kShownBytes = 4096;
std::string firstMessages(const std::string& output);

// Saves come as bursts (an editor writes, renames, touches): a build starts
// once no save has come for the quiet time, or once the first save of the
// burst is the longest wait old, whichever is first.
class SaveDebounce {
public:
    using Clock = std::chrono::steady_clock;
    SaveDebounce(std::chrono::milliseconds quiet, std::chrono::milliseconds longest)
        : quiet_(quiet), longest_(longest)
    {
    }
    void saw(Clock::time_point when);
    // Whether a burst is waiting and is over at now.
    bool due(Clock::time_point now) const;
    bool waiting() const { return waiting_; }
    // Starts the next burst.
    void take() { waiting_ = false; }

private:
    std::chrono::milliseconds quiet_;
    std::chrono::milliseconds longest_;
    bool waiting_ = false;
    Clock::time_point first_;
    Clock::time_point last_;
};

}  // namespace host::serve
