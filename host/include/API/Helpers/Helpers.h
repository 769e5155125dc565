// GetDllName: the full file name of the module this code is compiled into,
// as the host knows plugins by it. Like the Windows call it rests on, it
// keeps at most MAX_PATH - 1 (259) units of a longer path.
#pragma once

#include "API/Base.h"
#include "API/UE/Containers/UnrealString.h"

#if defined(_WIN32)

inline FString GetDllName() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&GetDllName), &module);
  wchar_t moduleName[MAX_PATH];
  // A longer name fills the whole buffer; some loaders (Wine, older Windows)
  // then leave it unterminated, so the returned length decides.
  const DWORD length = GetModuleFileNameW(module, moduleName, MAX_PATH);
  const DWORD kept = length < MAX_PATH ? length : MAX_PATH - 1;
  return FString(static_cast<std::int32_t>(kept), moduleName);
}

#else

#  include <dlfcn.h>

#  include <string>

inline FString GetDllName() {
  constexpr std::size_t kMaxUnits = 260 - 1;
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&GetDllName), &info) == 0 || info.dli_fname == nullptr) {
    return FString();
  }
  std::wstring units = HostText::Utf8ToWide(info.dli_fname);
  if (units.size() > kMaxUnits) {
    units.resize(kMaxUnits);
  }
  return FString(static_cast<std::int32_t>(units.size()), units.data());
}

#endif
