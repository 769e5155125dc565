// Overlay on Wine's wchar.h: the UCRT's mbstate_t is the 8-byte struct
// _Mbstatet (Wine declares an int), which the MSVC STL and msvcp140's exported
// names (codecvt<wchar_t, char, _Mbstatet>) rely on; plus what Wine lacks.
#pragma once
#include <corecrt_mbstate.h>
#define mbstate_t __wine_int_mbstate_t
#define mbrlen __wine_mbrlen
#define mbrtowc __wine_mbrtowc
#define mbsrtowcs __wine_mbsrtowcs
#define wcrtomb __wine_wcrtomb
#define wcsrtombs __wine_wcsrtombs
#include_next <wchar.h>
#undef mbstate_t
#undef mbrlen
#undef mbrtowc
#undef mbsrtowcs
#undef wcrtomb
#undef wcsrtombs
#include <stdio.h>  // the overlay: _CRT_INTERNAL_LOCAL_SCANF_OPTIONS
#ifdef __cplusplus
extern "C" {
#endif
_ACRTIMP size_t __cdecl mbrlen(const char*, size_t, mbstate_t*);
_ACRTIMP size_t __cdecl mbrtowc(wchar_t*, const char*, size_t, mbstate_t*);
_ACRTIMP size_t __cdecl mbsrtowcs(wchar_t*, const char**, size_t, mbstate_t*);
_ACRTIMP size_t __cdecl wcrtomb(char*, wchar_t, mbstate_t*);
_ACRTIMP size_t __cdecl wcsrtombs(char*, const wchar_t**, size_t, mbstate_t*);
_ACRTIMP int __cdecl fwide(FILE*, int);
_ACRTIMP int __cdecl mbsinit(const mbstate_t*);
_ACRTIMP long double __cdecl wcstold(const wchar_t*, wchar_t**);
_ACRTIMP int __cdecl __stdio_common_vfwscanf(unsigned __int64, FILE*, const wchar_t*, _locale_t, va_list);
_ACRTIMP int __cdecl __stdio_common_vswscanf(unsigned __int64, const wchar_t*, size_t, const wchar_t*, _locale_t,
                                             va_list);
static __inline int __cdecl vfwscanf(FILE* f, const wchar_t* fmt, va_list a) {
  return __stdio_common_vfwscanf(_CRT_INTERNAL_LOCAL_SCANF_OPTIONS, f, fmt, NULL, a);
}
static __inline int __cdecl vswscanf(const wchar_t* s, const wchar_t* fmt, va_list a) {
  return __stdio_common_vswscanf(_CRT_INTERNAL_LOCAL_SCANF_OPTIONS, s, (size_t)-1, fmt, NULL, a);
}
static __inline int __cdecl vwscanf(const wchar_t* fmt, va_list a) {
  return vfwscanf(__acrt_iob_func(0), fmt, a);
}
#ifdef __cplusplus
}
#endif
