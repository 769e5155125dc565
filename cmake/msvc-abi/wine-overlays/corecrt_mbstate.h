// The UCRT's mbstate_t: the 8-byte struct _Mbstatet (Wine's headers declare
// an int). Its size and name matter: std::streampos holds one, and msvcp140's
// exported names spell it (codecvt<wchar_t, char, _Mbstatet>). Included by
// the wchar.h, stdio.h and uchar.h overlays before Wine's own headers.
#pragma once
#ifndef _BRACKWATER_MBSTATET_DEFINED
#  define _BRACKWATER_MBSTATET_DEFINED
typedef struct _Mbstatet {
  unsigned long _Wchar;
  unsigned short _Byte, _State;
} _Mbstatet;
typedef _Mbstatet mbstate_t;
#endif
