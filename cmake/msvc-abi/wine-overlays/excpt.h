// Overlay on Wine's excpt.h: GetExceptionCode() and friends are the
// compiler's (__try/__except), as in MSVC's excpt.h.
#pragma once
#ifndef USE_COMPILER_EXCEPTIONS
#  define USE_COMPILER_EXCEPTIONS
#endif
#include_next <excpt.h>
