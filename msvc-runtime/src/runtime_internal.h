// What the runtime's files share: the start-up steps each entry point runs
// before any of the module's own code, and after its last.
#pragma once

#include <stdint.h>

extern "C" {
// /GS: picks this process's stack cookie. Runs before anything that a
// stack protector guards, and is itself unguarded.
void __cdecl __security_init_cookie(void);
// Where atexit sends functions: a table of the module's own (a DLL, whose
// functions must run when it unloads) or the UCRT's process-wide one (an
// EXE, whose functions run at exit()). 0 on success.
int __cdecl __brackwater_atexit_init(bool module_local);
// Runs the module-local table, last registered first (a DLL's unload).
void __cdecl __brackwater_atexit_run(void);
// Runs the module's C initializers, then its C++ ones (static
// constructors). 0 on success, else what the failing C initializer returned.
int __cdecl __brackwater_run_initializers(void);
// Runs the calling thread's thread_local destructors (a TLS callback).
void __stdcall __dyn_tls_dtor(void* module, unsigned long reason, void* reserved);
// Frees the undecorated type names type_info::name() cached for this module.
void __cdecl __brackwater_type_info_cleanup(void);
}
