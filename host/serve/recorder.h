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

class Recorder {
public:
    void start(const std::vector<std::string>& setUp);
    void stop() { recording_ = false; }
    bool recording() const { return recording_; }
    // Commands that ran without a failure, in order.
    void add(const std::vector<std::string>& lines);
    // The expectations of the session as the state shows it now.
    void checkpoint(const nlohmann::json& state);
    int checkpoints() const { return checkpoints_; }
    size_t commands() const { return lines_.size(); }
    std::string scenario() const;

private:
    void addLine(const std::string& line);

    bool recording_ = false;
    int checkpoints_ = 0;
    std::vector<std::string> lines_;
};

}  // namespace host::serve
