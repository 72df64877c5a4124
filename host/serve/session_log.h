// Every command the session ran since its host was started afresh (the
// set-up aside): the clicks, the variables and block bytes set, the clock's
// ticks, joined into one run as the recorder joins them. A reload plays it
// against the new modules, so that the same inputs bring the aircraft, the
// block and the gauges' own state back. Unlike the recorder it always runs,
// and it is bounded: a session longer than the limit is no longer kept, and
// a reload then starts from a fresh panel.
#pragma once

#include "host/scenario/repl_replay.h"

#include <cstddef>
#include <string>
#include <vector>

namespace host::serve {

// As long as a replay takes: thousands of a person's clicks (three commands
// each).
constexpr size_t kSessionLogLimit = kReplayLimit;

class SessionLog {
public:
    explicit SessionLog(size_t limit = kSessionLogLimit) : limit_(limit) {}

    void add(const std::vector<std::string>& commands);
    // A fresh host: nothing ran yet.
    void clear();
    // Whether every command since the start is kept.
    bool whole() const { return whole_; }
    // What a replay plays: everything since the start, or nothing when the
    // session outgrew the limit.
    const std::vector<std::string>& commands() const { return commands_; }

private:
    size_t limit_;
    bool whole_ = true;
    std::vector<std::string> commands_;
};

}  // namespace host::serve
