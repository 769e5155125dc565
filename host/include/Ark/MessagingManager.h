// Sends messages to players on behalf of one plugin. The text is a {fmt}
// pattern over the arguments: to show text as it is, pass it as the argument
// of "{}".
//
// Usage:
//   manager->SendServerMessage(player, FLinearColor(0, 1, 0, 1), L"{}", *text);
#pragma once

#include <utility>

#include "API/Base.h"
#include "API/UE/Containers/UnrealString.h"
#include "API/UE/Math/Color.h"

class ARK_API MessagingManager {
 public:
  virtual ~MessagingManager() = default;

  // Nothing happens for a null player.
  template <typename T, typename... Args>
  void SendServerMessage(AShooterPlayerController* player_controller, FLinearColor msg_color, const T* msg,
                         Args&&... args) {
    if (!player_controller) {
      return;
    }
    FString message = FString::Format(msg, std::forward<Args>(args)...);
    SendServerMessage_Impl(player_controller, msg_color, message);
  }

 protected:
  virtual void SendServerMessage_Impl(AShooterPlayerController* player_controller, FLinearColor msg_color,
                                      const FString& msg) = 0;
};
