#include "host/serve/session_log.h"

namespace host::serve {

void SessionLog::add(const std::vector<std::string>& commands)
{
    if (!whole_) {
        return;
    }
    if (commands_.size() + commands.size() > limit_) {
        // Half a session replayed would be a state no one made.
        whole_ = false;
        commands_.clear();
        commands_.shrink_to_fit();
        return;
    }
    commands_.insert(commands_.end(), commands.begin(), commands.end());
}

void SessionLog::clear()
{
    whole_ = true;
    commands_.clear();
}

}  // namespace host::serve
