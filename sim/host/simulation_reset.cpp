#include "sim/engine/engine.h"
#include "sim/host/host_reset.h"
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
