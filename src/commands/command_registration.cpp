#include "commands/command_registration.h"

#include <string>

#include "commands/command_action.h"
#include "commands/command_handlers.h"
#include "host/commands.h"

namespace BrackwaterKit {
namespace {

// All or nothing over the three channels: a failed registration removes the
// channels already added before the failure is rethrown.
void RegisterCommand(const std::string& name, CommandAction action) {
  const FString engineName(name);
  AsaApi::ICommands& commands = AsaApi::GetCommands();
  bool chatAdded = false;
  bool consoleAdded = false;
  bool rconAdded = false;
  try {
    commands.RegisterChatCommand(engineName, [action](AShooterPlayerController* player, FString*, int, int) {
      HandlePlayerCommand(action, player);
    });
    chatAdded = true;
    commands.RegisterConsoleCommand(engineName, [action](APlayerController* controller, FString*, bool) {
      // Every console caller that can be answered is a shooter controller.
      HandlePlayerCommand(action, reinterpret_cast<AShooterPlayerController*>(controller));
    });
    consoleAdded = true;
    commands.RegisterRconCommand(engineName, [action](RCONClientConnection* connection, RCONPacket* packet, UWorld*) {
      HandleRconCommand(action, connection, packet);
    });
    rconAdded = true;
  } catch (...) {
    try {
      if (chatAdded) {
        commands.UnregisterChatCommand(engineName);
      }
      if (consoleAdded) {
        commands.UnregisterConsoleCommand(engineName);
      }
      if (rconAdded) {
        commands.UnregisterRconCommand(engineName);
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
    commands.UnregisterChatCommand(name);
    commands.UnregisterConsoleCommand(name);
    commands.UnregisterRconCommand(name);
  } catch (...) {
  }
}

void RegisterCommands(const CommandConfig& commands) {
  RegisterCommand(commands.Reload, CommandAction::Reload);
  try {
    RegisterCommand(commands.Status, CommandAction::Status);
  } catch (...) {
    UnregisterCommand(FString(commands.Reload));
    throw;
  }
  RegisteredCommandConfig& registered = GlobalRegisteredCommands();
  static_cast<CommandConfig&>(registered) = commands;
  registered.registered = true;
}

void UnregisterCommands() noexcept {
  RegisteredCommandConfig& registered = GlobalRegisteredCommands();
  if (!registered.registered) {
    return;
  }
  try {
    for (const std::string* name : {&registered.Reload, &registered.Status}) {
      const FString engineName(*name);
      UnregisterCommand(engineName);
    }
  } catch (...) {
  }
  registered.registered = false;
}

}  // namespace BrackwaterKit
