// Overlay on Wine's synchapi.h, which needs windef.h before it (the SDK's
// does not): included alone, it brings in windows.h, which includes it again.
#if !defined(__WINE_WINBASE_H)
#  include <windows.h>
#else
#  include_next <synchapi.h>
#endif
