// Commands on the three channels an admin can type into: chat, the in-game
// console and RCON. The host matches the first word of a typed line against
// the registered names ignoring letter case; a matched RCON command sends
// its own reply. The host remembers which module added each command and
// drops a module's commands itself when it unloads the module.
#pragma once

#include <functional>

#include "API/ARK/Other.h"
#include "API/Base.h"
#include "API/UE/Containers/UnrealString.h"

namespace AsaApi {

class ARK_API ICommands {
 public:
  virtual ~ICommands() = default;

  // Chat: the speaking player, the whole message, send mode and chat type.
  virtual void AddChatCommand(const FString& command,
                              const std::function<void(AShooterPlayerController*, FString*, int, int)>& callback) = 0;
  // Console: the issuing controller (may be null), the line, whether to log it.
  virtual void AddConsoleCommand(const FString& command,
                                 const std::function<void(APlayerController*, FString*, bool)>& callback) = 0;
  // RCON: the authenticated connection, the request, the current world.
  virtual void AddRconCommand(const FString& command,
                              const std::function<void(RCONClientConnection*, RCONPacket*, UWorld*)>& callback) = 0;
  // Callbacks under an id: every game tick, every second, every chat
  // message (returning true swallows the message).
  virtual void AddOnTickCallback(const FString& id, const std::function<void(float)>& callback) = 0;
  virtual void AddOnTimerCallback(const FString& id, const std::function<void()>& callback) = 0;
  virtual void AddOnChatMessageCallback(
      const FString& id,
      const std::function<bool(AShooterPlayerController*, FString*, int, int, bool, bool)>& callback) = 0;

  // Each returns whether a command of that name was there and is now gone.
  virtual bool RemoveChatCommand(const FString& command) = 0;
  virtual bool RemoveConsoleCommand(const FString& command) = 0;
  virtual bool RemoveRconCommand(const FString& command) = 0;
  // Each returns whether a callback under that id was there and is now gone.
  virtual bool RemoveOnTickCallback(const FString& id) = 0;
  virtual bool RemoveOnTimerCallback(const FString& id) = 0;
  virtual bool RemoveOnChatMessageCallback(const FString& id) = 0;
};

ARK_API ICommands& APIENTRY GetCommands();

}  // namespace AsaApi
