// Brings every Ruzadar in the world to one configuration as a single
// all-or-nothing transaction: plan every actor first without writing, commit
// the plans in order, and if a commit fails undo the committed ones newest
// first (commit and undo of one plan: actor_plan_commit.h). Neither logs,
// counts nor reports: it returns counts or throws, and says which creature it
// failed at; its callers (start, reload) decide what to do with either.
//
// Usage:
//   TransactionFailure failure;
//   ReapplyResult result = ReapplyAndPublish(loaded, &failure);   // the reload
//   ReapplyResult result = ReapplyToWorld(AcquireConfig(), MissingWorld::kNothingToDo);   // start
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "config/current_config.h"
#include "runtime/actor_apply_plan.h"
#include "runtime/apply_outcome.h"
#include "runtime/observed_state.h"
#include "runtime/ownership_registry.h"

namespace BrackwaterKit {

// Commits indices 0..count-1 in order. On the first commit that returns false
// ("transaction commit failed") or throws (that exception), rolls back every
// committed index newest first, all of them attempted, then throws the
// commit's failure, or "transaction rollback was incomplete" when a rollback
// returned false (or threw). The failing index is not rolled back here: its
// commit restores its own actor.
//
// Every step changes actors and the registry, so the whole transaction runs
// under RegistryMutex; the steps may state it too (BRACKWATER_REQUIRES lambdas).
template <typename Commit, typename Rollback>
void RunTransaction(std::size_t count, Commit commit, Rollback rollback) BRACKWATER_REQUIRES(RegistryMutex) {
  std::size_t committed = 0;
  try {
    for (; committed < count; ++committed) {
      if (!commit(committed)) {
        throw std::runtime_error("transaction commit failed");
      }
    }
  } catch (...) {
    bool complete = true;
    for (std::size_t index = committed; index-- > 0;) {
      try {
        complete = rollback(index) && complete;
      } catch (...) {
        complete = false;
      }
    }
    if (!complete) {
      throw std::runtime_error("transaction rollback was incomplete");
    }
    throw;
  }
}

// Which creature a failed transaction stopped at, and why: for the caller's
// log line, since the error itself ("transaction commit failed") names none.
struct TransactionFailure {
  std::size_t creature = 0;   // its place in the world's list of creatures, from 1
  std::size_t creatures = 0;  // creatures in that list
  const AActor* actor = nullptr;
  std::string reason;  // the creature's own failure
};

// "World transaction failed at creature <creature> of <creatures> (actor
// 0x<address in lowercase hex>): <reason>".
std::string DescribeTransactionFailure(const TransactionFailure& failure);

// What a reapply makes of a server that has no world.
enum class MissingWorld {
  kNothingToDo,  // no creature to change: all zeros (start, unload)
  kRefused,      // throws "ARK world is not available; configuration was not changed"
};

// With no world: as `missingWorld` says. Otherwise gathers the world's creatures
// and runs the transaction under RegistryMutex, and publishes the last plan's
// values. When the transaction fails at a creature (its identification, its
// plan or its commit), fills `*failure` if given before the error leaves.
ReapplyResult ReapplyToWorld(const ConfigSnapshot& config, MissingWorld missingWorld,
                             TransactionFailure* failure = nullptr)
    BRACKWATER_EXCLUDES(RegistryMutex, ObservationMutex);

// The reload's transaction: ReapplyToWorld(config, MissingWorld::kRefused,
// failure), and once it has succeeded `config` is put in force
// (PublishConfig) before RegistryMutex is released. Every apply writes the
// configuration in force when it holds that mutex (actor_apply.h), so no
// Ruzadar can be given the older configuration between the world following
// the new one and the new one coming into force.
ReapplyResult ReapplyAndPublish(const ConfigSnapshot& config, TransactionFailure* failure = nullptr)
    BRACKWATER_EXCLUDES(RegistryMutex, ObservationMutex);

}  // namespace BrackwaterKit
