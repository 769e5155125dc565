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

// There is no real host off Windows: the simulated host's module support
// library, linked into every plugin module, defines it there.
FString GetDllName();

#endif
