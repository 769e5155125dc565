// Function hooks: the host routes calls of a named engine function through
// plugins' detours. The detour installed last runs first; each calls the
// function it replaced through the pointer SetHook filled in.
#pragma once

#include <string>

#include "API/Base.h"

namespace AsaApi {

class ARK_API IHooks {
 public:
  virtual ~IHooks() = default;

  // Routes the named function to `detour` and stores in *original what the
  // detour calls to run the rest of the chain. False (and a log line) for an
  // unknown name or a failed install.
  template <typename T>
  bool SetHook(const std::string& func_name, LPVOID detour, T** original) {
    return SetHookInternal(func_name, detour, reinterpret_cast<LPVOID*>(original));
  }

  // Takes `detour` out of the named function's chain. False when the name is
  // unknown (logged) or the detour is not installed there.
  virtual bool DisableHook(const std::string& func_name, LPVOID detour) = 0;

 private:
  virtual bool SetHookInternal(const std::string& func_name, LPVOID detour, LPVOID* original) = 0;
};

ARK_API IHooks& APIENTRY GetHooks();

}  // namespace AsaApi
