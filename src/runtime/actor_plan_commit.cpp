/*
 * Carries out and undoes one actor's plan. CommitApplyPlan writes only properties marked
 * needsWrite, checking each by readback, and on the first failed write rolls the actor back before
 * the registry is touched; only once every write holds does it store newEntry, and if that throws
 * it restores values and entry before rethrowing. Rollbacks compare against currentValues, the
 * values read at planning time.
 */
#include "runtime/actor_plan_commit.h"

#include <cmath>
#include <stdexcept>

#include "evolution/value_derivation.h"
#include "runtime/instance_value_access.h"

namespace BrackwaterKit {

bool WriteAndVerify(AActor* actor, const EvolutionProperty& row, double value) noexcept {
  InstanceValueAccess& access = CurrentInstanceValueAccess();
  if (!access.Write(actor, row.offset, value)) {
    return false;
  }
  double readback = 0.0;
  if (!access.Read(actor, row.offset, &readback) || !std::isfinite(readback)) {
    return false;
  }
  return NearlyEqual(value, readback);
}

bool CommitApplyPlan(const ActorApplyPlan& plan) {
  for (std::size_t i = 0; i < kEvolutionPropertyCount; ++i) {
    if (!plan.resolutions[i].needsWrite) {
      continue;
    }
    if (!WriteAndVerify(plan.actor, plan.table[i], plan.resolutions[i].value)) {
      // A failed write may have partly landed, so every written property is checked; false comes
      // back only when the actor is as planned.
      if (!RollbackActorValues(plan)) {
        throw std::runtime_error("Ruzadar write failed and actor rollback was incomplete");
      }
      return false;
    }
  }

  try {
    // An entry owning nothing is passed as null, which removes any entry stored for the actor.
    SetOwnership(plan.actor, plan.newEntry.OwnsAny() ? &plan.newEntry : nullptr);
  } catch (...) {
    // Values go back first; a failed entry restore wins over a failed value restore in the error
    // thrown.
    const bool actorRestored = RollbackActorValues(plan);
    try {
      RestoreOwnership(plan);
    } catch (...) {
      throw std::runtime_error("Ownership update failed and ownership rollback was incomplete");
    }
    if (!actorRestored) {
      throw std::runtime_error("Ownership update failed and actor rollback was incomplete");
    }
    // With both restored, the original exception, such as std::bad_alloc from SetOwnership, is
    // rethrown.
    throw;
  }
  return true;
}

bool RollbackActorValues(const ActorApplyPlan& plan) noexcept {
  InstanceValueAccess& access = CurrentInstanceValueAccess();
  bool complete = true;
  for (std::size_t i = 0; i < kEvolutionPropertyCount; ++i) {
    if (!plan.resolutions[i].needsWrite) {
      continue;
    }
    double held = 0.0;
    // A property that cannot be read is not skipped: it is rewritten with its original.
    if (access.Read(plan.actor, plan.table[i].offset, &held) && NearlyEqual(held, plan.currentValues[i])) {
      continue;
    }
    // Keeping complete on the right means every later property is still attempted after one
    // failure.
    complete = WriteAndVerify(plan.actor, plan.table[i], plan.currentValues[i]) && complete;
  }
  return complete;
}

void RestoreOwnership(const ActorApplyPlan& plan) {
  SetOwnership(plan.actor, plan.hadEntry ? &plan.previousEntry : nullptr);
}

bool RollbackApplyPlan(const ActorApplyPlan& plan) noexcept {
  const bool actorRestored = RollbackActorValues(plan);
  try {
    RestoreOwnership(plan);
  } catch (...) {
    return false;
  }
  return actorRestored;
}

}  // namespace BrackwaterKit
