// Giving every owned value back when the plugin unloads.
//
// Once the module is gone nobody owns the values any more, so holding the
// whole world hostage to one unreadable creature protects nothing: here each
// Ruzadar is restored on its own, all or nothing within itself (its commit
// undoes its own actor on failure), and a failure costs only that actor. An
// actor that could not be restored keeps the plugin's values: the host frees
// the module after Plugin_Unload and the registry goes with it, so a later
// load (a fresh module) takes those values as the actor's own. A Ruzadar
// without an entry owns nothing and is passed over unexamined. Reload and
// start stay all-or-nothing (world_reapply.h).
//
// Usage (Plugin_Unload):
//   const UnloadRestoration outcome = RestoreWorldAtUnload(MakeDisabledConfig());
//   if (outcome.failed > 0) { log outcome.failed, outcome.ruzadars, outcome.firstError }
#pragma once

#include <cstdint>
#include <string>

#include "config/current_config.h"
#include "runtime/observed_state.h"
#include "runtime/ownership_registry.h"

namespace BrackwaterKit {

struct UnloadRestoration {
  std::uint32_t ruzadars = 0;  // Ruzadars found, and actors that could not be identified
  std::uint32_t failed = 0;    // of those, the ones not restored
  std::string firstError;      // the first failure's message; empty when none failed
};

// Applies `disabled` to every Ruzadar in the world under RegistryMutex, one
// actor at a time, publishes the last restored actor's values, and puts
// `disabled` in force (PublishConfig) before releasing the mutex. Per-actor
// failures are counted, not thrown; no world means nothing to do (and nothing
// is published). Neither logs nor counts. Throws only what taking the mutex
// or gathering the actors throws; the caller then publishes `disabled` itself.
UnloadRestoration RestoreWorldAtUnload(const ConfigSnapshot& disabled)
    BRACKWATER_EXCLUDES(RegistryMutex, ObservationMutex);

}  // namespace BrackwaterKit
