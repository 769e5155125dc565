// Overlay on Wine's stdio.h: the scanf functions Wine's header lacks, inline
// over ucrtbase's __stdio_common_* as the UCRT's header does.
#pragma once
#include <corecrt_mbstate.h>
#include_next <stdio.h>
#ifndef _CRT_INTERNAL_LOCAL_SCANF_OPTIONS
#  define _CRT_INTERNAL_LOCAL_SCANF_OPTIONS 0
#endif
#ifdef __cplusplus
extern "C" {
#endif
_ACRTIMP errno_t __cdecl _get_stream_buffer_pointers(FILE*, char***, char***, int**);
static __inline int __cdecl vsnprintf_s(char* b, size_t n, size_t c, const char* f, va_list a) {
  return _vsnprintf_s(b, n, c, f, a);
}
static __inline int __cdecl vfscanf(FILE* f, const char* fmt, va_list a) {
  return __stdio_common_vfscanf(_CRT_INTERNAL_LOCAL_SCANF_OPTIONS, f, fmt, NULL, a);
}
static __inline int __cdecl vsscanf(const char* s, const char* fmt, va_list a) {
  return __stdio_common_vsscanf(_CRT_INTERNAL_LOCAL_SCANF_OPTIONS, s, (size_t)-1, fmt, NULL, a);
}
static __inline int __cdecl vscanf(const char* fmt, va_list a) {
  return vfscanf(__acrt_iob_func(0), fmt, a);
}
#ifdef __cplusplus
}
#endif
