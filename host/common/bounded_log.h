// What the host keeps of a session is bounded however long it runs: logs of
// service calls and key events keep their newest entries, lists of faults
// their first ones with a count of the rest.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace host {

// How many of the newest entries a log keeps at least; it holds at most twice
// as many, dropping the older half at once so that each entry costs O(1).
constexpr size_t kRecentEntries = 4096;

template <typename T>
void keepRecent(std::vector<T>& log, T entry, size_t keep = kRecentEntries)
{
    if (log.size() >= 2 * keep) {
        log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(keep));
    }
    log.push_back(std::move(entry));
}

// Keeps the first `keep` entries and counts the rest in `dropped`.
template <typename T>
void keepFirst(std::vector<T>& log, T entry, size_t& dropped, size_t keep)
{
    if (log.size() < keep) {
        log.push_back(std::move(entry));
    } else {
        ++dropped;
    }
}

}  // namespace host
