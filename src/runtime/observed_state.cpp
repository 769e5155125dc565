#include "runtime/observed_state.h"

namespace BrackwaterKit {

std::mutex ObservationMutex;

ObservedState& GlobalObservedState() {
  static ObservedState state;
  return state;
}

void PublishObservedState(const ActorApplyPlan& plan) {
  const std::lock_guard lock(ObservationMutex);
  ObservedState& state = GlobalObservedState();
  state.hasValues = true;
  state.table = plan.table;
  state.values = plan.finalValues;
}

}  // namespace BrackwaterKit
