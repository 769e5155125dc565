// The spawn hook's state: whether our detour is in the host's chain and the
// game's own BeginPlay it calls. One of the process-wide pieces listed in
// plugin/process_state.h.
#pragma once

#include "support/engine_access.h"
#include "support/engine_names.h"

namespace BrackwaterKit {

struct SpawnHookState {
  // True from a successful SetHook until the hook is removed. Touched only
  // by Plugin_Init and Plugin_Unload.
  bool hookInstalled = false;
  // The game's own BeginPlay, filled by SetHook; the detour calls it.
  EngineFunctions::DinoBeginPlay BeginPlayOriginal = nullptr;
};

SpawnHookState& GlobalSpawnHookState();

}  // namespace BrackwaterKit
