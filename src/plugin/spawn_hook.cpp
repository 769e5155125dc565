#include "plugin/spawn_hook.h"

#include <exception>

#include "config/current_config.h"
#include "evolution/ruzadar_identification.h"
#include "plugin/plugin_state.h"
#include "runtime/actor_apply.h"
#include "runtime/failure_report.h"

namespace BrackwaterKit {
namespace {

void CallOriginalBeginPlay(APrimalDinoCharacter* dino) {
  const EngineFunctions::DinoBeginPlay original = GlobalPluginState().BeginPlayOriginal;
  if (original == nullptr) {
    ReportFailure("BeginPlay original function pointer was null");
    return;
  }
  original(dino);
}

}  // namespace

void BeginPlayDetour(APrimalDinoCharacter* dino) {
  // One snapshot for the whole call: both applies see the same configuration
  // even if a reload publishes a new one meanwhile.
  const ConfigSnapshot snapshot = AcquireConfig();
  AActor* actor = dino;

  bool isRuzadar = false;
  if (snapshot->Enabled && actor != nullptr) {
    try {
      isRuzadar = IsExactRuzadar(actor);
      if (isRuzadar) {
        ApplyToActor(actor, *snapshot, false);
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
    ApplyToActor(actor, *snapshot, true);
  }
}

}  // namespace BrackwaterKit
