#include "sim/engine/engine.h"
#include "sim/host/host_reset.h"
#include "sim/host/module_of_address.h"
#include "sim/host/sim_host.h"

namespace sim {

void ResetSimulation() {
  ResetHooks();
  ResetCommands();
  ResetApiUtils();
  ResetRconConnections();
  ResetLogRing();
  ResetResolvedCallCounts();
  ClearWeakObjectGetFault();
  ResetEngine();
}

}  // namespace sim

namespace sim {

void RemoveEverythingOfModule(const void* addressInModule) {
  const void* module = ModuleOfAddress(addressInModule);
  if (module == nullptr) {
    return;
  }
  RemoveCommandsOfModule(module);
  RemoveHooksOfModule(module);
}

}  // namespace sim
