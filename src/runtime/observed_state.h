// The verified table and the values of the last successful apply, shown by
// the status command.
#pragma once

#include "evolution/evolution_property.h"
#include "evolution/evolution_values.h"
#include "runtime/actor_apply_plan.h"
#include "runtime/ownership_registry.h"
#include "support/thread_safety.h"

namespace BrackwaterKit {

struct ObservedState {
  bool hasValues = false;  // false until the first successful apply
  EvolutionPropertyTable table = MakeFreshPropertyTable();
  EvolutionValues values;
};

// Guards the observed state only. When both are held, RegistryMutex is taken
// first.
extern Mutex ObservationMutex BRACKWATER_ACQUIRED_AFTER(RegistryMutex);

// The process-wide observed state.
ObservedState& GlobalObservedState() BRACKWATER_REQUIRES(ObservationMutex);

// Records `plan`'s table and final values as the last applied.
void PublishObservedState(const ActorApplyPlan& plan) BRACKWATER_EXCLUDES(ObservationMutex);

}  // namespace BrackwaterKit
