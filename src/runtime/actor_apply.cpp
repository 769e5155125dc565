/*
 * Plans and commits one Ruzadar's evolution values. BuildApplyPlan reads the actor's four values
 * through the current instance value access, looks up its registry entry and resolves each
 * property against the derived desired values, writing nothing. Apply holds RegistryMutex across
 * both planning and CommitApplyPlan, then publishes the observed state after that lock is gone
 * and, when counting, updates the counters and writes the debug line. Any exception becomes one
 * ReportFailure and a false result.
 */
#include "runtime/actor_apply.h"

#include <cmath>
#include <stdexcept>

#include <API/ARK/Ark.h>
#include "evolution/property_verification.h"
#include "evolution/value_derivation.h"
#include "runtime/actor_plan_commit.h"
#include "runtime/apply_outcome.h"
#include "runtime/failure_report.h"
#include "runtime/instance_value_access.h"
#include "runtime/observed_state.h"
#include "runtime/ownership_registry.h"
#include "runtime/runtime_counters.h"
#include "support/engine_access.h"
#include "support/engine_names.h"
#include "support/plugin_logger.h"

namespace BrackwaterKit {
namespace {

// Reads each of the four properties at its verified offset; a failed read or a NaN or infinite
// value throws, so nothing is resolved or written for an actor with an unreadable value.
void ReadCurrentValues(ActorApplyPlan& plan) {
  InstanceValueAccess& access = CurrentInstanceValueAccess();
  for (std::size_t i = 0; i < kEvolutionPropertyCount; ++i) {
    if (!access.Read(plan.actor, plan.table[i].offset, &plan.currentValues[i]) ||
        !std::isfinite(plan.currentValues[i])) {
      throw std::runtime_error("Could not read finite Ruzadar instance values");
    }
  }
}

// The engine's weak-pointer assignment is resolved once, on the first call, and reused afterwards.
void AssignWeakReference(FWeakObjectPtr& reference, AActor* actor) {
  static const ResolvedMember assign(EngineFunctions::kWeakObjectAssign);
  assign(&reference, actor);
}

}  // namespace

ActorApplyPlan BuildApplyPlan(AActor* actor, const Config& config) {
  ActorApplyPlan plan;
  plan.actor = actor;
  plan.table = VerifyEvolutionProperties(actor);
  ReadCurrentValues(plan);

  // An unknown actor leaves previousEntry default-constructed, so RestoreOwnership later passes
  // null for it rather than that empty entry.
  if (std::optional<OwnershipEntry> found = FindOwnership(actor)) {
    plan.hadEntry = true;
    plan.previousEntry = *found;
  }
  // Copying keeps the stored weak reference of a known actor; the loop below overwrites each of
  // the four records.
  plan.newEntry = plan.previousEntry;

  // The desired values depend only on the config and the progress row's class default, not on what
  // the actor holds now.
  const DesiredValues desired = DeriveDesiredValues(config, plan.table.progress.classDefault);
  for (std::size_t i = 0; i < kEvolutionPropertyCount; ++i) {
    // Each decision combines the value just read, the desired value and what this entry last
    // recorded for the same row.
    const PropertyResolution resolution =
        ResolveOwnedValue(plan.currentValues[i], desired[i], plan.previousEntry.Record(i));
    plan.resolutions[i] = resolution;
    plan.newEntry.Record(i) = {resolution.owned, resolution.baseline, resolution.written};
    plan.finalValues[i] = resolution.value;
  }

  // A known actor keeps the reference already stored.
  if (!plan.hadEntry && plan.newEntry.OwnsAny()) {
    // Only a first entry that owns something gets a reference; an entry owning nothing is never
    // stored, since the commit passes null for it.
    AssignWeakReference(plan.newEntry.actor, actor);
  }
  return plan;
}

namespace {

// `given`, or when null the configuration in force once RegistryMutex is held.
bool Apply(AActor* actor, const Config* given, ApplyCounting counting) noexcept
    BRACKWATER_EXCLUDES(RegistryMutex, ObservationMutex) {
  try {
    ActorApplyPlan plan;
    ConfigSnapshot inForce;
    {
      const MutexLock lock(RegistryMutex);
      if (given == nullptr) {
        inForce = AcquireConfig();
      }
      // One lock over planning and commit keeps the entry BuildApplyPlan read unchanged until
      // CommitApplyPlan stores newEntry.
      plan = BuildApplyPlan(actor, given != nullptr ? *given : *inForce);
      // False means a write failed and the actor was rolled back; throwing sends it to the single
      // failure report below.
      if (!CommitApplyPlan(plan)) {
        throw std::runtime_error("Ruzadar property write or readback failed");
      }
    }
    // Published after the registry lock is released, so ObservationMutex is never taken while
    // RegistryMutex is held here.
    PublishObservedState(plan);
    // The spawn hook's apply before BeginPlay returns here, so only its second apply adds to the
    // counters.
    if (counting == ApplyCounting::kUncounted) {
      return true;
    }

    GlobalRuntimeCounters().CountApplied(1);
    // A one-element span over this plan is summarised exactly as the world reapply summarises
    // many.
    CountGivenBack(SummarisePlans({&plan, 1}));
    // inForce is set only when given is null, so this picks the same config the plan was built
    // from.
    if ((given != nullptr ? *given : *inForce).DebugLogging) {
      if (const auto& logger = GlobalPluginLogger()) {
        logger->info("Applied exact Ruzadar values: progress={}, interval={}, chance={}, healing={}",
                     plan.finalValues.progress, plan.finalValues.interval, plan.finalValues.chance,
                     plan.finalValues.healing);
      }
    }
    return true;
  } catch (const std::exception& error) {
    // The lock was released while unwinding, before the report.
    ReportFailure(error.what());
  } catch (...) {
    ReportFailure("unknown non-standard exception");
  }
  // Reached only after an exception was caught and reported.
  return false;
}

}  // namespace

bool ApplyToActor(AActor* actor, const Config& config, ApplyCounting counting) noexcept {
  return Apply(actor, &config, counting);
}

bool ApplyConfigInForce(AActor* actor, ApplyCounting counting) noexcept {
  return Apply(actor, nullptr, counting);
}

}  // namespace BrackwaterKit
