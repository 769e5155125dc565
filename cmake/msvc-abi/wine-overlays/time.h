// Overlay on Wine's time.h: timespec, timespec_get and the _s forms of
// localtime and gmtime (spdlog and {fmt} use them), as the UCRT declares
// them, over the UCRT's exported 64-bit functions.
#pragma once
#include_next <time.h>
#ifndef _CRT_TIMESPEC_DEFINED
#  define _CRT_TIMESPEC_DEFINED
struct timespec {
  time_t tv_sec;
  long tv_nsec;
};
#endif
struct _timespec64 {
  __time64_t tv_sec;
  long tv_nsec;
};
#ifndef TIME_UTC
#  define TIME_UTC 1
#endif
#ifdef __cplusplus
extern "C" {
#endif
_ACRTIMP int __cdecl _timespec64_get(struct _timespec64*, int);
_ACRTIMP errno_t __cdecl _localtime64_s(struct tm*, const __time64_t*);
_ACRTIMP errno_t __cdecl _gmtime64_s(struct tm*, const __time64_t*);
static __inline errno_t __cdecl localtime_s(struct tm* t, const time_t* s) {
  return _localtime64_s(t, s);
}
static __inline errno_t __cdecl gmtime_s(struct tm* t, const time_t* s) {
  return _gmtime64_s(t, s);
}
static __inline int __cdecl timespec_get(struct timespec* t, int base) {
  return _timespec64_get((struct _timespec64*)t, base);
}
#ifdef __cplusplus
}
#endif
