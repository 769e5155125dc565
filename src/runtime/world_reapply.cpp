#include "runtime/world_reapply.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <vector>

#include <API/ARK/Ark.h>
#include "evolution/ruzadar_identification.h"
#include "runtime/actor_apply.h"
#include "runtime/actor_plan_commit.h"
#include "runtime/observed_state.h"
#include "runtime/ownership_registry.h"

namespace BrackwaterKit {
namespace {

// Whether a transaction that succeeded puts its configuration in force
// before it releases RegistryMutex.
enum class OnSuccess {
  kLeaveConfigInForce,
  kPutConfigInForce,
};

ReapplyResult Reapply(const ConfigSnapshot& config, MissingWorld missingWorld, OnSuccess onSuccess,
                      TransactionFailure* failure) BRACKWATER_EXCLUDES(RegistryMutex, ObservationMutex) {
  UWorld* world = AsaApi::GetApiUtils().GetWorld();
  if (world == nullptr) {
    if (missingWorld == MissingWorld::kRefused) {
      throw std::runtime_error("ARK world is not available; configuration was not changed");
    }
    return {};
  }

  // Gathered under the mutex, so the transaction holds every creature that
  // exists once no apply can run: a Ruzadar spawned just before cannot miss
  // it. The engine's buffer and the plans are released after the mutex.
  TArray<AActor*> actors;
  std::vector<ActorApplyPlan> plans;
  std::vector<std::size_t> places;  // each plan's creature, its index in `actors`
  const MutexLock lock(RegistryMutex);
  UGameplayStatics::GetAllActorsOfClass(world, APrimalDinoCharacter::GetPrivateStaticClass(), &actors);
  plans.reserve(static_cast<std::size_t>(actors.Num()));
  places.reserve(plans.capacity());

  // The creature being identified, planned or committed, and why its commit
  // failed: the error that leaves names neither.
  std::size_t at = 0;
  std::string reason;
  const auto commit = [&](std::size_t index) BRACKWATER_REQUIRES(RegistryMutex) {
    at = places[index];
    try {
      if (CommitApplyPlan(plans[index])) {
        return true;
      }
      reason = "Ruzadar property write or readback failed";
      return false;
    } catch (const std::exception& error) {
      reason = error.what();
      throw;
    } catch (...) {
      reason = "unknown non-standard exception";
      throw;
    }
  };
  try {
    for (AActor* actor : actors) {
      if (IsExactRuzadar(actor)) {
        plans.push_back(BuildApplyPlan(actor, *config));
        places.push_back(at);
      }
      ++at;
    }
    RunTransaction(plans.size(), commit, [&plans](std::size_t index) BRACKWATER_REQUIRES(RegistryMutex) {
      return RollbackApplyPlan(plans[index]);
    });
  } catch (const std::exception& error) {
    if (failure != nullptr) {
      *failure = {at + 1, static_cast<std::size_t>(actors.Num()), actors[static_cast<std::int32_t>(at)],
                  reason.empty() ? std::string(error.what()) : reason};
    }
    throw;
  } catch (...) {
    if (failure != nullptr) {
      *failure = {at + 1, static_cast<std::size_t>(actors.Num()), actors[static_cast<std::int32_t>(at)],
                  reason.empty() ? std::string("unknown non-standard exception") : reason};
    }
    throw;
  }

  if (!plans.empty()) {
    PublishObservedState(plans.back());
  }
  if (onSuccess == OnSuccess::kPutConfigInForce) {
    PublishConfig(config);
  }
  return SummarisePlans(plans);
}

}  // namespace

std::string DescribeTransactionFailure(const TransactionFailure& failure) {
  // The address as a number, in the same digits on every platform (a
  // pointer streamed or formatted prints differently on each).
  char address[2 * sizeof(std::uintptr_t)];
  const auto converted =
      std::to_chars(address, address + sizeof address, std::bit_cast<std::uintptr_t>(failure.actor), 16);
  return "World transaction failed at creature " + std::to_string(failure.creature) + " of " +
         std::to_string(failure.creatures) + " (actor 0x" + std::string(address, converted.ptr) +
         "): " + failure.reason;
}

ReapplyResult ReapplyToWorld(const ConfigSnapshot& config, MissingWorld missingWorld, TransactionFailure* failure) {
  return Reapply(config, missingWorld, OnSuccess::kLeaveConfigInForce, failure);
}

ReapplyResult ReapplyAndPublish(const ConfigSnapshot& config, TransactionFailure* failure) {
  return Reapply(config, MissingWorld::kRefused, OnSuccess::kPutConfigInForce, failure);
}

}  // namespace BrackwaterKit
