// GetDllName off Windows: the file of the module this function is linked
// into, found with dladdr, kept to 259 units as GetModuleFileNameW keeps it
// to MAX_PATH - 1.
#include <dlfcn.h>

#include <cstdint>

#include <API/Helpers/Helpers.h>

FString GetDllName() {
  constexpr std::int32_t kMaxUnits = 260 - 1;
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&GetDllName), &info) == 0 || info.dli_fname == nullptr) {
    return FString();
  }
  const FUTF8ToTCHAR units(info.dli_fname);
  return FString(units.Length() > kMaxUnits ? kMaxUnits : units.Length(), units.Get());
}
