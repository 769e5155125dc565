#include "commands/command_registration.h"

#include <string>

#include <API/ARK/Ark.h>
#include "commands/command_action.h"
#include "commands/command_handlers.h"

namespace BrackwaterKit {
namespace {

// All or nothing over the three channels: a failed registration removes the
// channels already added before the failure is rethrown.
void RegisterCommand(const std::string& name, CommandAction action) {
  const FString engineName = FString::FromStringUTF8(name);
  AsaApi::ICommands& commands = AsaApi::GetCommands();
  bool chatAdded = false;
  bool consoleAdded = false;
  bool rconAdded = false;
  try {
    commands.AddChatCommand(engineName, [action](AShooterPlayerController* player, FString*, int, int) {
      HandlePlayerCommand(action, player);
    });
    chatAdded = true;
    commands.AddConsoleCommand(engineName, [action](APlayerController* controller, FString*, bool) {
      // Every console caller that can be answered is a shooter controller.
      HandlePlayerCommand(action, static_cast<AShooterPlayerController*>(controller));
    });
    consoleAdded = true;
    commands.AddRconCommand(engineName, [action](RCONClientConnection* connection, RCONPacket* packet, UWorld*) {
      HandleRconCommand(action, connection, packet);
    });
    rconAdded = true;
  } catch (...) {
    try {
      if (chatAdded) {
        commands.RemoveChatCommand(engineName);
      }
      if (consoleAdded) {
        commands.RemoveConsoleCommand(engineName);
      }
      if (rconAdded) {
        commands.RemoveRconCommand(engineName);
      }
    } catch (...) {
    }
    throw;
  }
}

}  // namespace

RegisteredCommandConfig& GlobalRegisteredCommands() {
  static RegisteredCommandConfig registered;
  return registered;
}

void UnregisterCommand(const FString& name) noexcept {
  try {
    AsaApi::ICommands& commands = AsaApi::GetCommands();
    commands.RemoveChatCommand(name);
    commands.RemoveConsoleCommand(name);
    commands.RemoveRconCommand(name);
  } catch (...) {
  }
}

void RegisterCommands(const CommandConfig& commands) {
  RegisterCommand(commands.Reload, CommandAction::Reload);
  try {
    RegisterCommand(commands.Status, CommandAction::Status);
  } catch (...) {
    UnregisterCommand(FString::FromStringUTF8(commands.Reload));
    throw;
  }
  RegisteredCommandConfig& registered = GlobalRegisteredCommands();
  static_cast<CommandConfig&>(registered) = commands;
  registered.registered = true;
}

// The host removes a module's commands right after its Plugin_Unload, first
// clearing their callbacks while the module is still loaded. It runs a
// command (plugins.unload of this plugin, say) from a copy of its table: an
// entry removed here would be missed by that clearing, and its last copy of
// our callback would be destroyed after the module was freed, running code
// that is gone. So at unload the commands stay where the host finds them.
void LeaveCommandsToHost() noexcept {
  GlobalRegisteredCommands().registered = false;
}

void UnregisterCommands() noexcept {
  RegisteredCommandConfig& registered = GlobalRegisteredCommands();
  if (!registered.registered) {
    return;
  }
  try {
    for (const std::string* name : {&registered.Reload, &registered.Status}) {
      const FString engineName = FString::FromStringUTF8(*name);
      UnregisterCommand(engineName);
    }
  } catch (...) {
  }
  registered.registered = false;
}

}  // namespace BrackwaterKit
