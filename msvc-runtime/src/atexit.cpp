// atexit for the module's code (static destructors come this way too). An
// EXE's functions go to the UCRT's process-wide table and run at exit(); a
// DLL's go to a table of its own, run when the DLL unloads, since its code
// is gone by the time the process exits. Both run last registered first.
// Which one is the entry point's choice (__brackwater_atexit_init), as in
// MSVC's runtime, where one atexit serves both kinds of module.
#include <corecrt_startup.h>
#include <stdlib.h>

#include "runtime_internal.h"

namespace {

_onexit_table_t module_table;
bool module_local = false;

}  // namespace

extern "C" {

int __cdecl __brackwater_atexit_init(bool local) {
  module_local = local;
  return local ? _initialize_onexit_table(&module_table) : 0;
}

void __cdecl __brackwater_atexit_run(void) {
  if (module_local) {
    _execute_onexit_table(&module_table);
  }
}

int __cdecl atexit(_PVFV function) {
  if (module_local) {
    return _register_onexit_function(&module_table, reinterpret_cast<_onexit_t>(function));
  }
  return _crt_atexit(function);
}

}  // extern "C"
