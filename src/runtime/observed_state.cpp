/*
 * Holds the last successful apply's table and values in a constant-initialised global;
 * PublishObservedState overwrites both together under ObservationMutex, so readers never mix one
 * apply's table with another's values.
 */
#include "runtime/observed_state.h"

namespace BrackwaterKit {

Mutex ObservationMutex;

namespace {
constinit ObservedState observedState BRACKWATER_GUARDED_BY(ObservationMutex);
}  // namespace

ObservedState& GlobalObservedState() {
  return observedState;
}

void PublishObservedState(const ActorApplyPlan& plan) {
  const MutexLock lock(ObservationMutex);
  ObservedState& state = GlobalObservedState();
  state.hasValues = true;
  state.table = plan.table;
  state.values = plan.finalValues;
}

}  // namespace BrackwaterKit
