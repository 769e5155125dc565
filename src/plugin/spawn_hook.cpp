#include "plugin/spawn_hook.h"

#include <exception>

#include "config/current_config.h"
#include "evolution/ruzadar_identification.h"
#include "plugin/spawn_hook_state.h"
#include "runtime/actor_apply.h"
#include "runtime/failure_report.h"

namespace BrackwaterKit {
namespace {

void CallOriginalBeginPlay(APrimalDinoCharacter* dino) {
  const EngineFunctions::DinoBeginPlay original = GlobalSpawnHookState().BeginPlayOriginal;
  if (original == nullptr) {
    ReportFailure("BeginPlay original function pointer was null");
    return;
  }
  original(dino);
}

}  // namespace

void BeginPlayDetour(APrimalDinoCharacter* dino) {
  // The snapshot decides whether the spawn is looked at. Each apply writes
  // the configuration in force when it runs: a reload that finishes while
  // this spawn waits for it must not be undone by the spawn's older values.
  const ConfigSnapshot snapshot = AcquireConfig();
  AActor* actor = dino;

  bool isRuzadar = false;
  if (snapshot->Enabled && actor != nullptr) {
    try {
      isRuzadar = IsExactRuzadar(actor);
      if (isRuzadar) {
        ApplyConfigInForce(actor, ApplyCounting::kUncounted);
      }
    } catch (const std::exception& error) {
      isRuzadar = false;
      ReportFailure(error.what());
    } catch (...) {
      isRuzadar = false;
      ReportFailure("unknown exception while identifying a Ruzadar");
    }
  }

  CallOriginalBeginPlay(dino);

  if (isRuzadar) {
    ApplyConfigInForce(actor, ApplyCounting::kCountAndLog);
  }
}

}  // namespace BrackwaterKit
