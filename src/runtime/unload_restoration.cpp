#include "runtime/unload_restoration.h"

#include <exception>
#include <stdexcept>
#include <string_view>

#include <API/ARK/Ark.h>
#include "evolution/ruzadar_identification.h"
#include "runtime/actor_apply.h"
#include "runtime/actor_plan_commit.h"
#include "runtime/observed_state.h"
#include "runtime/ownership_registry.h"

namespace BrackwaterKit {
namespace {

void RecordFailure(UnloadRestoration& outcome, std::string_view message) {
  if (outcome.failed++ == 0) {
    outcome.firstError = message;
  }
}

}  // namespace

UnloadRestoration RestoreWorldAtUnload(const ConfigSnapshot& disabled) {
  UnloadRestoration outcome;
  UWorld* world = AsaApi::GetApiUtils().GetWorld();
  if (world == nullptr) {
    return outcome;
  }

  // Gathered under the mutex, so no Ruzadar configured just before can miss
  // the give-back; the engine's buffer is released after the mutex.
  TArray<AActor*> actors;
  {
    const MutexLock lock(RegistryMutex);
    UGameplayStatics::GetAllActorsOfClass(world, APrimalDinoCharacter::GetPrivateStaticClass(), &actors);
    ActorApplyPlan lastRestored;
    bool restoredAny = false;
    for (AActor* actor : actors) {
      bool identified = false;
      try {
        if (!IsExactRuzadar(actor)) {
          continue;
        }
        identified = true;
        ++outcome.ruzadars;
        // Without an entry the plugin owns nothing here to give back.
        if (!FindOwnership(actor)) {
          continue;
        }
        const ActorApplyPlan plan = BuildApplyPlan(actor, *disabled);
        if (!CommitApplyPlan(plan)) {
          throw std::runtime_error("Ruzadar property write or readback failed");
        }
        lastRestored = plan;
        restoredAny = true;
      } catch (const std::exception& error) {
        // An actor that could not be identified may be a Ruzadar: count it.
        outcome.ruzadars += identified ? 0 : 1;
        RecordFailure(outcome, error.what());
      } catch (...) {
        outcome.ruzadars += identified ? 0 : 1;
        RecordFailure(outcome, "unknown non-standard exception");
      }
    }
    if (restoredAny) {
      PublishObservedState(lastRestored);
    }
    // In force before the mutex is released: an apply waiting for it finds
    // the plugin disabled and takes nothing over that nobody gives back.
    PublishConfig(disabled);
  }
  return outcome;
}

}  // namespace BrackwaterKit
