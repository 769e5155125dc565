// Everyday host utilities: the live world, a class's Blueprint text, and the
// calling plugin's messaging manager.
#pragma once

#include <cstdint>
#include <memory>

#include "API/ARK/Other.h"
#include "API/ARK/UE.h"
#include "API/Base.h"
#include "API/Helpers/Helpers.h"
#include "API/UE/Containers/UnrealString.h"
#include "Ark/MessagingManager.h"
#include "GenericPlatform/GenericPlatformStricmp.h"

namespace AsaApi {

enum class ServerStatus { Loading, Ready };

class ARK_API IApiUtils {
 public:
  virtual ~IApiUtils() = default;

  // The live world, or null while none exists (server start, shutdown).
  virtual UWorld* GetWorld() const = 0;
  virtual AShooterGameMode* GetShooterGameMode() const = 0;
  virtual ServerStatus GetStatus() const = 0;
  virtual UShooterCheatManager* GetCheatManager() const = 0;

  // "Blueprint'" + the class's object path without its "_C" suffix (in
  // either letter case, FGenericPlatformStricmp) + "'", the path ending at its first zero unit, as the
  // host prints it with "%s"; empty for a null class or when the engine gives
  // no path.
  static FString GetClassBlueprint(UClass* the_class) {
    if (!the_class) {
      return FString("");
    }
    FString path;
    TSubclassOf<UObject> subclass(the_class);
    const FString* result = UVictoryCore::ClassToStringReference(&path, &subclass);
    if (!result || result->IsEmpty()) {
      return FString("");
    }
    const TCHAR* units = **result;
    std::int32_t kept = result->Len();
    if (kept >= 2 && FGenericPlatformStricmp::Stricmp(units + kept - 2, TEXT("_C")) == 0) {
      kept -= 2;
    }
    std::int32_t shown = 0;
    while (shown < kept && units[shown] != 0) {
      ++shown;
    }
    static constexpr TCHAR kOpen[] = TEXT("Blueprint'");
    constexpr std::int32_t kOpenUnits = static_cast<std::int32_t>(sizeof(kOpen) / sizeof(TCHAR)) - 1;
    FString text;
    text.Reserve(kOpenUnits + shown + 1);
    text.AppendChars(kOpen, kOpenUnits);
    text.AppendChars(units, shown);
    text.AppendChars(TEXT("'"), 1);
    return text;
  }

  // The messaging manager the host keeps for the calling plugin's module.
  // Forced inline, as the real header has it, so that GetDllName runs in
  // the plugin and names it: a call to this member of the exported class
  // would run the host's copy, and name the host.
  FORCEINLINE std::shared_ptr<MessagingManager> GetMessagingManager() const {
    return GetMessagingManagerInternal(GetDllName());
  }

 private:
  virtual AShooterPlayerController* FindPlayerFromEOSID_Internal(const FString& eos_id) const = 0;
  virtual std::shared_ptr<MessagingManager> GetMessagingManagerInternal(const FString& forPlugin) const = 0;
  virtual void SetMessagingManagerInternal(const FString& forPlugin, std::shared_ptr<MessagingManager> manager) = 0;
};

ARK_API IApiUtils& APIENTRY GetApiUtils();

}  // namespace AsaApi
