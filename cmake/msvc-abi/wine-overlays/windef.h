// Overlay on Wine's windef.h, which defines `inline` as a macro under
// _MSC_VER; the C++ standard library forbids that.
#pragma once
#include_next <windef.h>
#if defined(__cplusplus) && defined(inline)
#  undef inline
#endif
