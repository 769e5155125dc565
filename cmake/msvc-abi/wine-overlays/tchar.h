// Overlay on Wine's tchar.h: the generic-text mappings it lacks that the
// engine's string header (MicrosoftPlatformString.h) uses.
#pragma once
#include_next <tchar.h>
#ifdef _UNICODE
#  define _tstoi _wtoi
#  define _tstoi64 _wtoi64
#  define _tstof _wtof
#  define _tcstoi64 _wcstoi64
#  define _tcstoui64 _wcstoui64
#  define _tcstok_s wcstok_s
#else
#  define _tstoi atoi
#  define _tstoi64 _atoi64
#  define _tstof atof
#  define _tcstoi64 _strtoi64
#  define _tcstoui64 _strtoui64
#  define _tcstok_s strtok_s
#endif
