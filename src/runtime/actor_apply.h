// Changing one Ruzadar as a small transaction: plan everything without
// touching the actor, then commit the plan (actor_plan_commit.h), which undoes
// itself when a write or the registry update fails.
//
// Usage:
//   ApplyConfigInForce(actor, ApplyCounting::kCountAndLog);  // the spawn hook; never throws
//   ApplyToActor(actor, config, ApplyCounting::kUncounted);
#pragma once

#include <API/ARK/Ark.h>
#include "config/config.h"
#include "config/current_config.h"
#include "evolution/evolution_property.h"
#include "runtime/actor_apply_plan.h"
#include "runtime/observed_state.h"
#include "runtime/ownership_registry.h"

namespace BrackwaterKit {

// Whether an apply that succeeds counts itself (applied, given back) and
// writes the optional debug line. A failure is reported either way.
enum class ApplyCounting {
  kUncounted,
  kCountAndLog,
};

// Verifies the properties, reads the current values, derives and resolves
// each property against the actor's registry entry. Writes nothing to the
// actor. Throws the verification and derivation errors and
// "Could not read finite Ruzadar instance values".
ActorApplyPlan BuildApplyPlan(AActor* actor, const Config& config) BRACKWATER_REQUIRES(RegistryMutex);

// Plans and commits under RegistryMutex, then publishes the observed values;
// with ApplyCounting::kCountAndLog also counts and writes the optional debug
// line. Every failure is reported through ReportFailure and yields false.
bool ApplyToActor(AActor* actor, const Config& config, ApplyCounting counting) noexcept
    BRACKWATER_EXCLUDES(RegistryMutex, ObservationMutex);

// The spawn hook's apply: ApplyToActor with the configuration in force when
// RegistryMutex is taken. A reload puts its configuration in force before it
// releases that mutex (ReapplyAndPublish, world_reapply.h), so a spawn that
// began before the reload and applies after it writes the reload's values,
// never the older ones.
bool ApplyConfigInForce(AActor* actor, ApplyCounting counting) noexcept
    BRACKWATER_EXCLUDES(RegistryMutex, ObservationMutex);

}  // namespace BrackwaterKit
