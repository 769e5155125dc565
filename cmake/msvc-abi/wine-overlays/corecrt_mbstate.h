#pragma once
#ifndef _MBSTATET_DEFINED_PROBE
#  define _MBSTATET_DEFINED_PROBE
typedef struct _Mbstatet {
  unsigned long _Wchar;
  unsigned short _Byte, _State;
} _Mbstatet;
typedef _Mbstatet mbstate_t;
#endif
