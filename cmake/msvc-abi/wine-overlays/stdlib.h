// Overlay on Wine's stdlib.h, for what the UCRT's stdlib.h has and Wine's
// lacks or spells otherwise:
// - atexit is the module's own (msvc-runtime's), not an import from the UCRT;
// - the C++ overloads of abs and div for long and long long, which <cstdlib>
//   expects from here;
// - quick_exit, at_quick_exit, _set_abort_behavior, _dupenv_s, _wdupenv_s.
#pragma once
#define atexit __wine_imported_atexit
#include_next <stdlib.h>
#undef atexit
#include <errno.h>

#ifdef __cplusplus
extern "C" {
#endif
int __cdecl atexit(void(__cdecl*)(void));
_ACRTIMP __declspec(noreturn) void __cdecl quick_exit(int);
_ACRTIMP int __cdecl _crt_at_quick_exit(void(__cdecl*)(void));
static __inline int __cdecl at_quick_exit(void(__cdecl* function)(void)) {
  return _crt_at_quick_exit(function);
}
_ACRTIMP unsigned int __cdecl _set_abort_behavior(unsigned int, unsigned int);
#ifndef _WRITE_ABORT_MSG
#  define _WRITE_ABORT_MSG 0x1
#  define _CALL_REPORTFAULT 0x2
#endif
_ACRTIMP errno_t __cdecl _dupenv_s(char**, size_t*, const char*);
_ACRTIMP errno_t __cdecl _wdupenv_s(wchar_t**, size_t*, const wchar_t*);
#ifdef __cplusplus
}

extern "C++" {
inline long __cdecl abs(long const value) noexcept {
  return labs(value);
}
inline long long __cdecl abs(long long const value) noexcept {
  return llabs(value);
}
inline ldiv_t __cdecl div(long const numerator, long const denominator) noexcept {
  return ldiv(numerator, denominator);
}
inline lldiv_t __cdecl div(long long const numerator, long long const denominator) noexcept {
  return lldiv(numerator, denominator);
}
}
#endif
