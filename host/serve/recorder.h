// The workbench's recorder: every command a person's actions ran, kept as a
// scenario in the host's own language, with the expectations of a checkpoint
// (every text, highlight and icon state of each gauge, the block's fields and
// the watched variables) wherever the person asks for one. `zeltra-host run`
// replays what it writes.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace host::serve {

// "run S every S" after "run T every S", as the running clock sends it:
// last becomes the one run "run T+S every S"; false, leaving last, for any
// other pair.
bool joinRun(std::string& last, const std::string& line);

// A recording's longest: hours of a person's clicks, and a scenario of a
// megabyte or so that `zeltra-host run` replays in seconds.
constexpr size_t kRecordingLimit = 50000;

class Recorder {
public:
    explicit Recorder(size_t limit = kRecordingLimit) : limit_(limit) {}
    void start(const std::vector<std::string>& setUp);
    void stop() { recording_ = false; }
    bool recording() const { return recording_; }
    // Commands that ran without a failure, in order. At the limit the
    // recording stops, whole up to there (full() says so): a command is
    // never kept in part, nor a checkpoint.
    void add(const std::vector<std::string>& lines);
    // The expectations of the session as the state shows it now.
    void checkpoint(const nlohmann::json& state);
    bool full() const { return full_; }
    size_t limit() const { return limit_; }
    int checkpoints() const { return checkpoints_; }
    size_t commands() const { return lines_.size(); }
    std::string scenario() const;

private:
    // Whether lines more fit; when not, the recording stops there.
    bool room(size_t lines);
    void addLine(const std::string& line);

    size_t limit_;
    bool recording_ = false;
    bool full_ = false;
    int checkpoints_ = 0;
    std::vector<std::string> lines_;
};

}  // namespace host::serve
