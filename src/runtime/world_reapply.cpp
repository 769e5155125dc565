#include "runtime/world_reapply.h"

#include <exception>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "evolution/ruzadar_identification.h"
#include "host/address.h"
#include "host/api_utils.h"
#include "host/engine_names.h"
#include "host/tarray.h"
#include "runtime/actor_apply.h"
#include "runtime/observed_state.h"
#include "runtime/ownership_registry.h"

namespace BrackwaterKit {
namespace {

ReapplyResult Summarise(const std::vector<ActorApplyPlan>& plans) {
  ReapplyResult result;
  result.matched = static_cast<std::uint32_t>(plans.size());
  for (const ActorApplyPlan& plan : plans) {
    result.changed += AnyResolution(plan, &PropertyResolution::needsWrite) ? 1 : 0;
    result.restored += AnyResolution(plan, &PropertyResolution::restore) ? 1 : 0;
    result.externalPreserved += AnyResolution(plan, &PropertyResolution::externalRelease) ? 1 : 0;
  }
  return result;
}

}  // namespace

void RunTransaction(std::size_t count, const std::function<bool(std::size_t)>& commit,
                    const std::function<bool(std::size_t)>& rollback) {
  std::size_t committed = 0;
  std::exception_ptr failure;
  while (committed < count) {
    try {
      if (!commit(committed)) {
        failure = std::make_exception_ptr(std::runtime_error("transaction commit failed"));
        break;
      }
    } catch (...) {
      failure = std::current_exception();
      break;
    }
    ++committed;
  }
  if (!failure) {
    return;
  }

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
  std::rethrow_exception(failure);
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

ReapplyResult ReapplyToWorld(const ConfigSnapshot& config, bool strict) {
  UWorld* world = AsaApi::GetApiUtils().CurrentWorld();
  if (world == nullptr) {
    if (strict) {
      throw std::runtime_error("ARK world is not available; configuration was not changed");
    }
    return {};
  }

  // Gathered before the mutex is taken; released last, after the unlock.
  TArray<AActor*> actors;
  UClass* dinoClass = GetFunction<EngineFunctions::DinoStaticClass>(EngineNames::kDinoStaticClass)();
  GetFunction<EngineFunctions::GetAllActorsOfClass>(EngineNames::kGetAllActorsOfClass)(
      reinterpret_cast<UObject*>(world), dinoClass, &actors);

  std::vector<ActorApplyPlan> plans;
  plans.reserve(static_cast<std::size_t>(actors.Num()));

  const std::lock_guard lock(RegistryMutex);
  for (AActor* actor : actors) {
    if (IsExactRuzadar(actor)) {
      plans.push_back(BuildApplyPlan(actor, *config));
    }
  }
  RunTransaction(
      plans.size(), [&plans](std::size_t index) { return CommitApplyPlan(plans[index]); },
      [&plans](std::size_t index) { return RollbackApplyPlan(plans[index]); });

  const ReapplyResult result = Summarise(plans);
  if (!plans.empty()) {
    PublishObservedState(plans.back());
  }
  return result;
}

}  // namespace BrackwaterKit
