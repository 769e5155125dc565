// Thread-safe initialization of function-local statics: the protocol the
// compiler's MSVC-ABI code calls. Each static has a guard word: 0 before
// initialization, -1 while a thread runs it, else the epoch at which it
// finished. The compiler's fast path compares the guard with the thread's
// _Init_thread_epoch and calls in here only when the static may not be
// ready yet; a thread that finds it being initialized waits for the outcome.
#include <windows.h>

#include <limits.h>

namespace {

constexpr int kUninitialized = 0;
constexpr int kBeingInitialized = -1;

SRWLOCK guard_lock = SRWLOCK_INIT;
CONDITION_VARIABLE guard_changed = CONDITION_VARIABLE_INIT;

}  // namespace

extern "C" {

int _Init_global_epoch = INT_MIN;
__declspec(thread) int _Init_thread_epoch = INT_MIN;

// Returns with *guard at -1 when this thread is to run the initializer;
// otherwise once another thread has finished it.
void __cdecl _Init_thread_header(int* guard) noexcept {
  AcquireSRWLockExclusive(&guard_lock);
  if (*guard == kUninitialized) {
    *guard = kBeingInitialized;
  } else {
    while (*guard == kBeingInitialized) {
      SleepConditionVariableSRW(&guard_changed, &guard_lock, INFINITE, 0);
      // The initializer threw: this thread tries next.
      if (*guard == kUninitialized) {
        *guard = kBeingInitialized;
        ReleaseSRWLockExclusive(&guard_lock);
        return;
      }
    }
    _Init_thread_epoch = _Init_global_epoch;
  }
  ReleaseSRWLockExclusive(&guard_lock);
}

// The initializer threw: the static is uninitialized again.
void __cdecl _Init_thread_abort(int* guard) noexcept {
  AcquireSRWLockExclusive(&guard_lock);
  *guard = kUninitialized;
  ReleaseSRWLockExclusive(&guard_lock);
  WakeAllConditionVariable(&guard_changed);
}

void __cdecl _Init_thread_footer(int* guard) noexcept {
  AcquireSRWLockExclusive(&guard_lock);
  ++_Init_global_epoch;
  *guard = _Init_global_epoch;
  _Init_thread_epoch = _Init_global_epoch;
  ReleaseSRWLockExclusive(&guard_lock);
  WakeAllConditionVariable(&guard_changed);
}

}  // extern "C"
