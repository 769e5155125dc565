// The verified table and the values of the last successful apply, shown by
// the status command. Guarded by ObservationMutex.
#pragma once

#include <mutex>

#include "evolution/evolution_property.h"
#include "evolution/evolution_values.h"
#include "runtime/actor_apply_plan.h"

namespace BrackwaterKit {

struct ObservedState {
  bool hasValues = false;  // false until the first successful apply
  EvolutionPropertyTable table = MakeFreshPropertyTable();
  EvolutionValues values;
};

// Guards ObservedState only. Taken after RegistryMutex when both are held.
extern std::mutex ObservationMutex;

// REQUIRES: ObservationMutex held.
ObservedState& GlobalObservedState();

// Records `plan`'s table and final values as the last applied. Takes
// ObservationMutex itself: the caller must not hold it.
void PublishObservedState(const ActorApplyPlan& plan);

}  // namespace BrackwaterKit
