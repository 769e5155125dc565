// The tables of initializers the compiler fills in every module: C
// initializers in .CRT$XIB..XIY, C++ ones (static constructors) in
// .CRT$XCB..XCY. The linker sorts the sections by name, so the markers in
// XIA/XIZ and XCA/XCZ bound them.
#include <corecrt_startup.h>

#include "runtime_internal.h"

extern "C" {

#pragma section(".CRT$XIA", long, read)
#pragma section(".CRT$XIZ", long, read)
#pragma section(".CRT$XCA", long, read)
#pragma section(".CRT$XCZ", long, read)
__declspec(allocate(".CRT$XIA")) _PIFV __xi_a[] = {nullptr};
__declspec(allocate(".CRT$XIZ")) _PIFV __xi_z[] = {nullptr};
__declspec(allocate(".CRT$XCA")) _PVFV __xc_a[] = {nullptr};
__declspec(allocate(".CRT$XCZ")) _PVFV __xc_z[] = {nullptr};

// The UCRT's table walkers (Wine's header lacks them): every entry in
// order; the second stops at the first that returns non-zero.
_ACRTIMP void __cdecl _initterm(_PVFV* first, _PVFV* last);
_ACRTIMP int __cdecl _initterm_e(_PIFV* first, _PIFV* last);

int __cdecl __brackwater_run_initializers(void) {
  if (const int failed = _initterm_e(__xi_a, __xi_z)) {
    return failed;
  }
  _initterm(__xc_a, __xc_z);
  return 0;
}

}  // extern "C"

// The DLLs the runtime's own imports come from, named as MSVC's runtime
// names them: a module that links this runtime needs no other library for
// its C and C++ runtime. Every entry point uses this file.
#pragma comment(lib, "vcruntime")
#pragma comment(lib, "ucrt")
