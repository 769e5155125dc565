/*
 * Returns the simulated host to its starting state by calling each part's reset, with the engine
 * reset last, and strips a module's commands and hooks before the module is freed.
 */
#include "sim/engine/engine.h"
#include "sim/host/host_reset.h"
#include "sim/host/module_of_address.h"
#include "sim/host/module_origins.h"
#include "sim/host/module_unloads.h"
#include "sim/host/sim_host.h"
#include "sim/host/unknown_names.h"

namespace sim {

void ResetSimulation() {
  ResetHooks();
  ResetCommands();
  ResetApiUtils();
  ResetRconConnections();
  ResetLogRing();
  ResetResolvedCallCounts();
  ForgetRequestedEngineNames();
  ClearWeakObjectGetFault();
  ResetUnknownNames();
  ResetModuleOrigins();
  ResetEngine();
}

}  // namespace sim

namespace sim {

void RemoveEverythingOfModule(const void* addressInModule) {
  const void* module = ModuleOfAddress(addressInModule);
  // An address that lies in no known module removes nothing and raises no error.
  if (module == nullptr) {
    return;
  }
  MarkModuleUnloaded(module);
  RemoveCommandsOfModule(module);
  RemoveHooksOfModule(module);
}

}  // namespace sim
