// Test seam of current_config.h: a look at the moment a configuration comes
// into force, so a test can act there (start a spawn, look at which locks
// are held) and prove that nothing can slip in between the world following
// a reload and the reload's configuration coming into force. Only tests
// include this header; in production nothing watches.
//
// Usage (tests only):
//   WatchConfigPublishes([](const ConfigSnapshot& next) { ... });  ...  WatchConfigPublishes(nullptr);
#pragma once

#include "config/config.h"

namespace BrackwaterKit {

// Called by PublishConfig on the publishing thread with the snapshot about
// to come into force, before it does. Null (the resting state) switches it
// off. Not for use while another thread may publish.
using ConfigPublishWatcher = void (*)(const ConfigSnapshot& next);
void WatchConfigPublishes(ConfigPublishWatcher watcher) noexcept;

}  // namespace BrackwaterKit
