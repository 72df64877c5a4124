// The states a reload on save passes through, as the page is told them
// ("reload" in its state) and reads them from /api/facts.
#pragma once

namespace host::serve::reload_state {

constexpr char kIdle[] = "idle";            // nothing saved yet
constexpr char kBuilding[] = "building";    // a save seen: its modules building
constexpr char kReloading[] = "reloading";  // built: the host starting again on them
constexpr char kReloaded[] = "reloaded";    // the host runs the new modules
constexpr char kFailed[] = "failed";        // the build failed: the old modules run on
constexpr char kCrashed[] = "crashed";      // the new modules stopped the host

}  // namespace host::serve::reload_state
