// Static thread-local storage (__declspec(thread), thread_local) for the
// module: the TLS directory the Windows loader reads, the initializers of
// thread_local variables, and their destructors.
//
// - The directory (_tls_used) names the module's TLS template (.tls
//   sections, bounded by _tls_start and _tls_end), the slot the loader
//   writes the module's TLS index to (_tls_index), and its callbacks
//   (.CRT$XLA..XLZ).
// - thread_local variables with dynamic initializers: the compiler puts
//   their initializers in .CRT$XDA..XDZ. As in MSVC's runtime (19.25 and
//   later), a thread runs all of the module's initializers at once: a
//   thread started while the module is loaded when it starts, any other
//   thread (the one that loaded the module, those already running) on its
//   first use of one of them, which the compiler checks with a per-thread
//   flag (__tls_guard) before calling __dyn_tls_on_demand_init.
// - Their destructors: the compiler registers each one on its thread with
//   __tlregdtor; they run when the thread ends, last registered first, for
//   the thread that unloads a DLL when it unloads, and for a program's main
//   thread at exit(), before its static objects are destroyed (the UCRT
//   calls back first, as MSVC's runtime asks it to).
#include <windows.h>

#include <corecrt_startup.h>
#include <stdlib.h>

#include "runtime_internal.h"

extern "C" {

#pragma section(".tls", long, read, write)
#pragma section(".tls$ZZZ", long, read, write)
#pragma section(".CRT$XLA", long, read)
#pragma section(".CRT$XLC", long, read)
#pragma section(".CRT$XLD", long, read)
#pragma section(".CRT$XLZ", long, read)
#pragma section(".CRT$XDA", long, read)
#pragma section(".CRT$XDZ", long, read)

__declspec(allocate(".tls")) char _tls_start = 0;
__declspec(allocate(".tls$ZZZ")) char _tls_end = 0;
ULONG _tls_index = 0;
__declspec(allocate(".CRT$XLA")) PIMAGE_TLS_CALLBACK __xl_a = nullptr;
__declspec(allocate(".CRT$XLZ")) PIMAGE_TLS_CALLBACK __xl_z = nullptr;
__declspec(allocate(".CRT$XDA")) _PVFV __xd_a = nullptr;
__declspec(allocate(".CRT$XDZ")) _PVFV __xd_z = nullptr;

extern const IMAGE_TLS_DIRECTORY64 _tls_used = {reinterpret_cast<ULONGLONG>(&_tls_start),
                                                reinterpret_cast<ULONGLONG>(&_tls_end),
                                                reinterpret_cast<ULONGLONG>(&_tls_index),
                                                reinterpret_cast<ULONGLONG>(&__xl_a + 1),
                                                0,
                                                0};

}  // extern "C"

namespace {

// A thread's destructors, in blocks: the first lives in the thread's TLS,
// further ones on the heap, each pointing to the one before it.
constexpr int kDestructorsPerBlock = 32;
struct DestructorBlock {
  DestructorBlock* previous;
  int count;
  _PVFV destructors[kDestructorsPerBlock];
};
__declspec(thread) DestructorBlock first_block;
__declspec(thread) DestructorBlock* current_block;

void RunThreadDestructors() {
  DestructorBlock* block = current_block;
  while (block != nullptr) {
    while (block->count > 0) {
      block->destructors[--block->count]();
    }
    DestructorBlock* previous = block->previous;
    if (block != &first_block) {
      free(block);
    }
    block = previous;
  }
  current_block = nullptr;
}

}  // namespace

extern "C" {

// Registers one destructor for the calling thread. 0 on success; -1 when no
// memory was left to record it (the object is then never destroyed).
int __cdecl __tlregdtor(_PVFV destructor) {
  if (current_block == nullptr) {
    current_block = &first_block;
  }
  if (current_block->count == kDestructorsPerBlock) {
    auto* block = static_cast<DestructorBlock*>(malloc(sizeof(DestructorBlock)));
    if (block == nullptr) {
      return -1;
    }
    block->previous = current_block;
    block->count = 0;
    current_block = block;
  }
  current_block->destructors[current_block->count++] = destructor;
  return 0;
}

__declspec(thread) bool __tls_guard = false;

// Named by every object with a thread_local that has an initializer
// (/include:__dyn_tls_init), so the runtime's TLS support is linked in.
void NTAPI __dyn_tls_init(PVOID, DWORD reason, PVOID) {
  if (reason != DLL_THREAD_ATTACH) {
    return;
  }
  if (__tls_guard) {
    return;
  }
  __tls_guard = true;
  for (_PVFV* initializer = &__xd_a + 1; initializer < &__xd_z; ++initializer) {
    if (*initializer != nullptr) {
      (*initializer)();
    }
  }
}

void __cdecl __dyn_tls_on_demand_init(void) {
  __dyn_tls_init(nullptr, DLL_THREAD_ATTACH, nullptr);
}

void NTAPI __dyn_tls_dtor(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_THREAD_DETACH || reason == DLL_PROCESS_DETACH) {
    RunThreadDestructors();
  }
}

__declspec(allocate(".CRT$XLC")) PIMAGE_TLS_CALLBACK __xl_c = __dyn_tls_init;
__declspec(allocate(".CRT$XLD")) PIMAGE_TLS_CALLBACK __xl_d = __dyn_tls_dtor;

}  // extern "C"

// Kept even though nothing names them: the loader finds them through the
// directory alone.
#pragma comment(linker, "/include:_tls_used")
#pragma comment(linker, "/include:__xl_c")
#pragma comment(linker, "/include:__xl_d")
