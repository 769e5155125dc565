// Changing one Ruzadar as a small transaction: plan everything without
// touching the actor, write only what must change and read every write back,
// roll the actor back if a write fails, and only then update the registry,
// undoing both if that update fails.
//
// Usage (the spawn hook):
//   ApplyToActor(actor, *snapshot, /*countAndLog=*/true);  // never throws
#pragma once

#include "config/config.h"
#include "evolution/evolution_property.h"
#include "host/engine_types.h"
#include "runtime/actor_apply_plan.h"

namespace BrackwaterKit {

// Verifies the properties, reads the current values, derives and resolves
// each property against the actor's registry entry. Writes nothing to the
// actor. Throws the verification and derivation errors and
// "Could not read finite Ruzadar instance values".
// REQUIRES: RegistryMutex held.
ActorApplyPlan BuildApplyPlan(AActor* actor, const Config& config);

// Writes `value` to the row's offset and reads it back; true when the readback
// is finite and NearlyEqual to `value`.
bool WriteAndVerify(AActor* actor, const EvolutionProperty& row, double value) noexcept;

// True: the actor holds finalValues and the registry holds newEntry (or no
// entry). False: a write failed and the actor was fully rolled back; the
// registry is untouched. Throws when a rollback is incomplete or the registry
// update fails (after undoing what it can).
// REQUIRES: RegistryMutex held.
bool CommitApplyPlan(const ActorApplyPlan& plan);

// Writes all four values read at planning time back, every one attempted;
// true when all four succeed.
bool RollbackActorValues(const ActorApplyPlan& plan) noexcept;

// Puts the actor's registry entry back to what it was at planning time.
// May throw what SetOwnership throws.
// REQUIRES: RegistryMutex held.
void RestoreOwnership(const ActorApplyPlan& plan);

// Plans and commits under RegistryMutex, then publishes the observed values;
// with `countAndLog` also counts and writes the optional debug line. Every
// failure is reported through ReportFailure and yields false.
// REQUIRES: RegistryMutex not held by the caller.
bool ApplyToActor(AActor* actor, const Config& config, bool countAndLog) noexcept;

}  // namespace BrackwaterKit
