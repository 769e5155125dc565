// The entry point of a console program, what MSVC's runtime calls
// mainCRTStartup: the runtime's own set-up, the process's arguments and
// environment, the module's initializers, main(), then exit() with its
// result, which destroys the main thread's thread_local objects, then runs
// the atexit functions (static destructors too).
#include <corecrt_startup.h>
#include <stdlib.h>

#include "runtime_internal.h"

extern "C" int main(int argc, char** argv, char** envp);
// The UCRT calls `callback` first thing in exit() (Wine's header lacks it).
extern "C" _ACRTIMP void __cdecl _register_thread_local_exe_atexit_callback(
    void(__stdcall* callback)(void* module, unsigned long reason, void* reserved));

extern "C" __attribute__((no_stack_protector)) int mainCRTStartup(void) {
  __security_init_cookie();
  _set_app_type(_crt_console_app);
  if (_configure_narrow_argv(_crt_argv_unexpanded_arguments) != 0 || _initialize_narrow_environment() != 0 ||
      __brackwater_atexit_init(false) != 0 || __brackwater_run_initializers() != 0) {
    _exit(255);
  }
  _register_thread_local_exe_atexit_callback(__dyn_tls_dtor);
  exit(main(*__p___argc(), *__p___argv(), _get_initial_narrow_environment()));
}
