// The entry point of a DLL, what MSVC's runtime calls _DllMainCRTStartup.
// Order, as in MSVC's runtime: on attach the module's initializers, then its
// DllMain; on detach its DllMain, then its atexit functions (static
// destructors too), last registered first. A DLL that defines no DllMain
// gets one that agrees to everything.
#include <windows.h>

#include "runtime_internal.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved);
extern "C" BOOL WINAPI __brackwater_default_DllMain(HINSTANCE, DWORD, LPVOID) {
  return TRUE;
}
#pragma comment(linker, "/alternatename:DllMain=__brackwater_default_DllMain")

extern "C" __attribute__((no_stack_protector)) BOOL WINAPI _DllMainCRTStartup(HINSTANCE module, DWORD reason,
                                                                              LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    __security_init_cookie();
    if (__brackwater_atexit_init(true) != 0 || __brackwater_run_initializers() != 0) {
      return FALSE;
    }
  }
  const BOOL result = DllMain(module, reason, reserved);
  // A failed attach unloads the DLL at once: what its initializers built
  // goes with it.
  if (reason == DLL_PROCESS_DETACH || (reason == DLL_PROCESS_ATTACH && !result)) {
    __brackwater_atexit_run();
    __brackwater_type_info_cleanup();
  }
  return result;
}
