// Stand-in for the UCRT's new.h (which Wine lacks): the C++ allocation
// functions, and the UCRT's own new handler, which operator new calls when
// memory runs out (std::set_new_handler installs one through it). The
// handler returns non-zero to have the allocation tried again.
#pragma once
#include <vcruntime_new.h>
#ifdef __cplusplus
extern "C" {
typedef int(__cdecl* _PNH)(size_t);
_ACRTIMP _PNH __cdecl _query_new_handler(void);
_ACRTIMP _PNH __cdecl _set_new_handler(_PNH _NewHandler);
_ACRTIMP int __cdecl _callnewh(size_t _Size);
}
#endif
