// Everyday host utilities: the live world, class Blueprint text, and the
// per-plugin sender of coloured server messages to players.
#pragma once

#include <memory>
#include <string>

#include "api_export.h"
#include "engine_types.h"
#include "fstring.h"

namespace AsaApi {

// Sends server messages on behalf of one plugin.
class ASAAPI_API IMessageSender {
 public:
  virtual ~IMessageSender() = default;

  // Shows `message` to `player` as a server message in `color`. The text is
  // shown as it is: it is not a format pattern.
  virtual void SendServerMessage(AShooterPlayerController* player, FLinearColor color, const FString& message) = 0;

 protected:
  IMessageSender() = default;
};

class ASAAPI_API IApiUtils {
 public:
  virtual ~IApiUtils() = default;

  // The live world, or null while none exists (server start, shutdown).
  virtual UWorld* CurrentWorld() const = 0;

  // "Blueprint'" + the class's asset path + "'", in engine text allocated
  // through FMemory. `cls` must not be null.
  virtual FString GetClassBlueprint(UClass* cls) const = 0;

  // The message sender for the plugin whose module file is at
  // `pluginModulePath` (UTF-16, at most 260 units).
  virtual std::shared_ptr<IMessageSender> GetMessageSender(const std::u16string& pluginModulePath) = 0;

 protected:
  IApiUtils() = default;
};

ASAAPI_API IApiUtils& GetApiUtils();

}  // namespace AsaApi
