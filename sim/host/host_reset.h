// Each part of the simulated host puts itself back to its start state;
// ResetSimulation (sim_host.h) calls them all.
#pragma once

namespace sim {

void ResetHooks();
void ResetCommands();
void ResetApiUtils();
void ResetRconConnections();
void ResetLogRing();
// Whether MakeLogSinksThrow is on.
bool LogSinksRefused();

}  // namespace sim

namespace sim {

// What the host does for a module it unloads: drop its commands and hooks.
void RemoveCommandsOfModule(const void* module);
void RemoveHooksOfModule(const void* module);

}  // namespace sim
