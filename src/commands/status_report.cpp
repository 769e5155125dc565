/*
 * Builds the one-line status text from four sources in turn: one config snapshot, the owned-actor
 * count taken under RegistryMutex, the atomic runtime counters, and the last observed values taken
 * under ObservationMutex. The two mutexes are held one after the other and never together.
 */
#include "commands/status_report.h"

#include <cstdint>
#include <sstream>

#include "config/current_config.h"
#include "runtime/observed_state.h"
#include "runtime/ownership_registry.h"
#include "runtime/runtime_counters.h"

namespace BrackwaterKit {
namespace {

// Holds RegistryMutex only for the count and releases it on return, so BuildStatusText never holds
// it while it locks ObservationMutex.
std::uint64_t CountOwnedActorsLocked() BRACKWATER_EXCLUDES(RegistryMutex) {
  const MutexLock lock(RegistryMutex);
  return CountOwnedActors();
}

}  // namespace

std::string BuildStatusText() {
  const ConfigSnapshot snapshot = AcquireConfig();
  std::ostringstream status;
  status << "BrackwaterKit: " << (snapshot->Enabled ? "enabled" : "disabled")
         << ", growth=" << snapshot->GrowthMultiplier << "x";
  // RegistryMutex is released before ObservationMutex is taken below.
  status << ", owned-actors=" << CountOwnedActorsLocked();

  const RuntimeCounters& counters = GlobalRuntimeCounters();
  // Each counter is loaded on its own, so the six numbers are not one consistent moment.
  status << ", match-events=" << counters.matchEvents.load() << ", applied=" << counters.applied.load()
         << ", restored=" << counters.restored.load() << ", external-releases=" << counters.externalReleases.load()
         << ", failures=" << counters.failures.load() << ", reloads=" << counters.reloads.load();

  const MutexLock lock(ObservationMutex);
  const ObservedState& observed = GlobalObservedState();
  // Without observed values, one placeholder field stands in for the five value fields.
  if (observed.hasValues) {
    status << ", vanilla-progress=" << observed.table.progress.classDefault
           << ", effective-progress=" << observed.values.progress << ", interval=" << observed.values.interval
           << ", chance=" << observed.values.chance << ", healing=" << observed.values.healing;
  } else {
    status << ", runtime-values=waiting-for-first-exact-Ruzadar";
  }
  return status.str();
}

}  // namespace BrackwaterKit
