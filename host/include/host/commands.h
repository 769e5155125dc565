// Admin command registration on the three channels a player or operator can
// type into: chat, the in-game console, and RCON.
//
// The host matches the first word of a typed line against the registered
// names, ignoring letter case, and runs the callback on the thread it uses to
// dispatch commands. Registration may throw (for example when the name is
// already taken on that channel).
#pragma once

#include <functional>

#include "api_export.h"
#include "engine_types.h"
#include "fstring.h"
#include "rcon_packet.h"

namespace AsaApi {

// Chat: the speaking player, the whole message, the send mode and chat type.
using ChatCommandCallback = std::function<void(AShooterPlayerController*, FString*, int, int)>;
// Console: the issuing controller (may be null), the command line, whether
// the line came from a cheat/admin prompt.
using ConsoleCommandCallback = std::function<void(APlayerController*, FString*, bool)>;
// RCON: the requesting connection, the request packet, the current world.
using RconCommandCallback = std::function<void(RCONClientConnection*, RCONPacket*, UWorld*)>;

class ASAAPI_API ICommands {
 public:
  virtual ~ICommands() = default;

  virtual void RegisterChatCommand(const FString& name, ChatCommandCallback callback) = 0;
  virtual void RegisterConsoleCommand(const FString& name, ConsoleCommandCallback callback) = 0;
  virtual void RegisterRconCommand(const FString& name, RconCommandCallback callback) = 0;

  // Each returns whether a command of that name was registered and is now gone.
  virtual bool UnregisterChatCommand(const FString& name) = 0;
  virtual bool UnregisterConsoleCommand(const FString& name) = 0;
  virtual bool UnregisterRconCommand(const FString& name) = 0;

 protected:
  ICommands() = default;
};

ASAAPI_API ICommands& GetCommands();

}  // namespace AsaApi
