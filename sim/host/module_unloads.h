// Which module loads the host has unloaded, so that something a module added
// can tell whether its module went away after it was added (the same base
// address may hold a later load of a module again).
#pragma once

#include <cstdint>
#include <string>

namespace sim {

// One load of a module: its base, and how many times the host had unloaded
// a module at that base when this load added something.
struct ModuleLoad {
  const void* module = nullptr;
  std::uint64_t unloadsBefore = 0;

  static ModuleLoad Of(const void* module);
  // Whether the host has unloaded this load's module since.
  bool UnloadedSince() const;
};

// The host calls it for a module it is about to free.
void MarkModuleUnloaded(const void* module);

// Logs at critical, and counts for CommandsOutlivingTheirModule, a command
// whose callback was still set when its last copy went after its module's
// unload.
void ReportCommandOutlivingItsModule(const std::wstring& name);

void ResetModuleUnloads();

}  // namespace sim
