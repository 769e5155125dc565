// Committing one actor's plan and undoing it, side by side: the commit writes
// only what must change and reads every write back, then updates the registry;
// the undo puts the actor's four values and its registry entry back to what
// they were at planning time.
//
// Usage (one actor; the world reapply runs the same pair over many plans):
//   const MutexLock lock(RegistryMutex);
//   ActorApplyPlan plan = BuildApplyPlan(actor, config);
//   if (!CommitApplyPlan(plan)) { /* the actor is as it was */ }
//   ...
//   RollbackApplyPlan(plan);  // a later step failed: give it all back
#pragma once

#include <API/ARK/Ark.h>
#include "evolution/evolution_property.h"
#include "runtime/actor_apply_plan.h"
#include "runtime/ownership_registry.h"

namespace BrackwaterKit {

// Writes `value` to the row's offset and reads it back; true when the readback
// is finite and NearlyEqual to `value`.
bool WriteAndVerify(AActor* actor, const EvolutionProperty& row, double value) noexcept;

// True: the actor holds finalValues and the registry holds newEntry (or no
// entry). False: a write failed and the actor was fully rolled back; the
// registry is untouched. Throws when a rollback is incomplete or the registry
// update fails (after undoing what it can).
bool CommitApplyPlan(const ActorApplyPlan& plan) BRACKWATER_REQUIRES(RegistryMutex);

// Gives back what the plan's writes may have changed: each property the plan
// writes that no longer holds the value read at planning time gets that
// value back, every one attempted. A property never written, or one that
// still holds its original, is left alone, so an actor nothing landed on
// (read-only memory) counts as rolled back. True when every property the plan
// writes holds its original again.
bool RollbackActorValues(const ActorApplyPlan& plan) noexcept;

// Puts the actor's registry entry back to what it was at planning time.
// May throw what SetOwnership throws.
void RestoreOwnership(const ActorApplyPlan& plan) BRACKWATER_REQUIRES(RegistryMutex);

// Undoes a committed plan: values first, then the registry entry; true when
// both are back to what they were at planning time. Never throws.
bool RollbackApplyPlan(const ActorApplyPlan& plan) noexcept BRACKWATER_REQUIRES(RegistryMutex);

}  // namespace BrackwaterKit
