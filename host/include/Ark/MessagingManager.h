// Sends messages to players on behalf of one plugin. The text is a {fmt}
// pattern over the arguments: to show text as it is, pass it as the argument
// of "{}".
//
// Usage:
//   manager->SendServerMessage(player, FLinearColor(0, 1, 0, 1), L"{}", *text);
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "API/Base.h"
#include "API/UE/Containers/UnrealString.h"
#include "API/UE/Math/Color.h"

struct UTexture2D;

// The interface is the host's as it is, virtual functions in its order and
// without a virtual destructor: a manager is kept and released by a
// shared_ptr made for its own type.
class ARK_API MessagingManager {
 public:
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

  // Empty when the manager can work in this session, else why not.
  virtual std::optional<std::string> MeetsRequirementsToWork() { return {}; }

  void SetWorldContext(UWorld* world_context) { WorldContext = world_context; }

 protected:
  virtual void SendServerMessage_Impl(AShooterPlayerController* player_controller, FLinearColor msg_color,
                                      const FString& msg) = 0;
  virtual void SendChatMessage_Impl(AShooterPlayerController* player_controller, const FString& sender_name,
                                    const FString& msg) = 0;
  virtual void SendNotification_Impl(AShooterPlayerController* player_controller, FLinearColor color,
                                     float display_scale, float display_time, UTexture2D* icon, const FString& msg) = 0;

  UWorld* WorldContext = nullptr;
};
