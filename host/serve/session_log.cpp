#include "host/serve/session_log.h"

#include "host/serve/recorder.h"

namespace host::serve {

void SessionLog::add(const std::vector<std::string>& commands)
{
    if (!whole_) {
        return;
    }
    for (const std::string& command : commands) {
        // The running clock's ticks, one run of them: a clock left running
        // for hours costs no room.
        if (commands_.empty() || !joinRun(commands_.back(), command)) {
            commands_.push_back(command);
        }
    }
    if (commands_.size() > limit_) {
        // Half a session replayed would be a state no one made.
        whole_ = false;
        commands_.clear();
        commands_.shrink_to_fit();
        return;
    }
}

void SessionLog::clear()
{
    whole_ = true;
    commands_.clear();
}

}  // namespace host::serve
