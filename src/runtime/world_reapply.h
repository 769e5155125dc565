// Brings every Ruzadar in the world to one configuration as a single
// all-or-nothing transaction: plan every actor first without writing, commit
// the plans in order, and if a commit fails undo the committed ones newest
// first. Neither logs, counts nor reports: it returns counts or throws, and
// its callers (start, reload, unload) decide what to do with either.
//
// Usage:
//   ReapplyResult result = ReapplyToWorld(AcquireConfig(), /*strict=*/true);
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "config/current_config.h"
#include "runtime/actor_apply_plan.h"

namespace BrackwaterKit {

struct ReapplyResult {
  std::uint32_t matched = 0;            // Ruzadars found: plans built and committed
  std::uint32_t changed = 0;            // plans with at least one write
  std::uint32_t restored = 0;           // plans giving at least one value back
  std::uint32_t externalPreserved = 0;  // plans releasing a value changed elsewhere
};

// Commits indices 0..count-1 in order. On the first commit that returns false
// ("transaction commit failed") or throws (that exception), rolls back every
// committed index newest first, all of them attempted, then throws the
// commit's failure, or "transaction rollback was incomplete" when a rollback
// returned false (or threw). The failing index is not rolled back here: its
// commit restores its own actor.
void RunTransaction(std::size_t count, const std::function<bool(std::size_t)>& commit,
                    const std::function<bool(std::size_t)>& rollback);

// Writes the plan's values back and restores its registry entry; true when
// both are back to what they were at planning time. Never throws.
// REQUIRES: RegistryMutex held.
bool RollbackApplyPlan(const ActorApplyPlan& plan) noexcept;

// With no world: throws "ARK world is not available; configuration was not
// changed" when `strict`, else returns all zeros. Otherwise runs the
// transaction under RegistryMutex and publishes the last plan's values.
// REQUIRES: RegistryMutex and ObservationMutex not held by the caller.
ReapplyResult ReapplyToWorld(const ConfigSnapshot& config, bool strict);

}  // namespace BrackwaterKit
