// The plugin's process-wide state. Everything is created statically when the
// module loads and lives until the process ends; Plugin_Unload restores the
// world but destroys nothing. The other pieces live with their subsystems:
// PluginLogger (plugin_logger.h), CurrentConfig (config/current_config.h),
// RegisteredCommands (commands/command_registration.h), the ownership
// registry, counters, observed state and their mutexes (runtime/).
#pragma once

#include "host/engine_names.h"

namespace BrackwaterKit {

struct PluginState {
  // True from a successful InstallHook until the hook is removed. Touched only
  // by Plugin_Init and Plugin_Unload.
  bool hookInstalled = false;
  // The game's own BeginPlay, filled by InstallHook; the detour calls it.
  EngineFunctions::DinoBeginPlay BeginPlayOriginal = nullptr;
};

PluginState& GlobalPluginState();

}  // namespace BrackwaterKit
