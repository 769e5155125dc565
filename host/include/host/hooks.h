// Function hooks: the host replaces an engine function by a plugin's detour.
//
// Usage:
//   void (*original)(APrimalDinoCharacter*) = nullptr;
//   bool ok = AsaApi::GetHooks().InstallHook(EngineNames::kDinoBeginPlay,
//       reinterpret_cast<void*>(&Detour), reinterpret_cast<void**>(&original));
//   ...
//   AsaApi::GetHooks().RemoveHook(EngineNames::kDinoBeginPlay,
//       reinterpret_cast<void*>(&Detour));
#pragma once

#include <string_view>

#include "api_export.h"

namespace AsaApi {

class ASAAPI_API IHooks {
 public:
  virtual ~IHooks() = default;

  // Routes calls of the named function to `detour`. On success returns true
  // and stores in *original the function the detour should call to run what
  // it replaced. On failure returns false.
  virtual bool InstallHook(std::string_view functionName, void* detour, void** original) = 0;

  // Takes `detour` out of the named function's chain again. Returns false
  // when that detour was not installed there.
  virtual bool RemoveHook(std::string_view functionName, void* detour) = 0;

 protected:
  IHooks() = default;
};

ASAAPI_API IHooks& GetHooks();

}  // namespace AsaApi
