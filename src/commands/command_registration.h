// Registers the reload and status commands with the host on chat, console
// and RCON, all or nothing, and removes them again.
//
// GlobalRegisteredCommands() holds the names the host actually knows. It is written
// only at plugin start and unload and read by the reload, without a lock.
#pragma once

#include <API/ARK/Ark.h>
#include "config/config.h"

namespace BrackwaterKit {

struct RegisteredCommandConfig : CommandConfig {
  bool registered = false;  // true exactly while both commands are registered
};

RegisteredCommandConfig& GlobalRegisteredCommands();

// Removes `name` from chat, console and RCON, in that order. A removal that
// throws ends the attempt silently. Never throws.
void UnregisterCommand(const FString& name) noexcept;

// Registers `commands.Reload` then `commands.Status`, each on all three
// channels; on success records them in GlobalRegisteredCommands(). If either fails,
// whatever was registered is removed again and the failure is rethrown.
void RegisterCommands(const CommandConfig& commands);

// Removes the recorded names when registered; always leaves `registered`
// false. Never throws. For a start that failed: the host removes nothing
// of a plugin whose start it never learns failed.
void UnregisterCommands() noexcept;

// Leaves the registered commands for the host to remove, as it does for
// every module right after Plugin_Unload; `registered` becomes false.
void LeaveCommandsToHost() noexcept;

}  // namespace BrackwaterKit
