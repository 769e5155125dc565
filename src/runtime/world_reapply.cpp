#include "runtime/world_reapply.h"

#include <stdexcept>
#include <vector>

#include <API/ARK/Ark.h>
#include "evolution/ruzadar_identification.h"
#include "runtime/actor_apply.h"
#include "runtime/actor_plan_commit.h"
#include "runtime/observed_state.h"
#include "runtime/ownership_registry.h"

namespace BrackwaterKit {
ReapplyResult ReapplyToWorld(const ConfigSnapshot& config, bool strict) {
  UWorld* world = AsaApi::GetApiUtils().GetWorld();
  if (world == nullptr) {
    if (strict) {
      throw std::runtime_error("ARK world is not available; configuration was not changed");
    }
    return {};
  }

  // Gathered before the mutex is taken; the engine's buffer and the plans are
  // released after the block that holds it.
  TArray<AActor*> actors;
  UGameplayStatics::GetAllActorsOfClass(world, APrimalDinoCharacter::GetPrivateStaticClass(), &actors);

  std::vector<ActorApplyPlan> plans;
  plans.reserve(static_cast<std::size_t>(actors.Num()));
  {
    const MutexLock lock(RegistryMutex);
    for (AActor* actor : actors) {
      if (IsExactRuzadar(actor)) {
        plans.push_back(BuildApplyPlan(actor, *config));
      }
    }
    RunTransaction(
        plans.size(), [&plans](std::size_t index) REQUIRES(RegistryMutex) { return CommitApplyPlan(plans[index]); },
        [&plans](std::size_t index) REQUIRES(RegistryMutex) { return RollbackApplyPlan(plans[index]); });
    if (!plans.empty()) {
      PublishObservedState(plans.back());
    }
  }
  return SummarisePlans(plans);
}

}  // namespace BrackwaterKit
