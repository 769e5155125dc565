// Text comparison that ignores letter case, the engine's: only ASCII letters
// are folded, whatever the locale.
//
// Usage:
//   const bool same = FGenericPlatformStricmp::Stricmp(L"Ruzadar_C", L"ruzadar_c") == 0;
#pragma once

#include "API/Fields.h"
#include "API/UE/HAL/Platform.h"

struct FGenericPlatformStricmp {
  // Zero when the zero-terminated texts are equal so compared, else the sign
  // of the first difference.
  static int32 Stricmp(const WIDECHAR* String1, const WIDECHAR* String2) {
    return NativeCall<int, wchar_t const*, wchar_t const*>(
        nullptr, "FGenericPlatformStricmp.Stricmp(wchar_t*,wchar_t*)", String1, String2);
  }
};
