/*
 * Gives one process-wide SpawnHookState, created on first call and shared.
 */
#include "plugin/spawn_hook_state.h"

namespace BrackwaterKit {

SpawnHookState& GlobalSpawnHookState() {
  static SpawnHookState state;
  return state;
}

}  // namespace BrackwaterKit
