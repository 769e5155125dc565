// Overlay on Wine's winnt.h: with Clang in MSVC mode it defines an inline
// _InterlockedCompareExchange128, which is a Clang builtin; rename Wine's.
#pragma once
#ifndef WINE_UNICODE_NATIVE
#  define WINE_UNICODE_NATIVE  // WCHAR is wchar_t, as in the Windows SDK
#endif
#include <intrin.h>
#define _InterlockedCompareExchange128 __wine_InterlockedCompareExchange128
#include_next <winnt.h>
#undef _InterlockedCompareExchange128
