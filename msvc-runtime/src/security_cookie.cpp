// The /GS stack cookie (clang-cl, like MSVC, guards frames with arrays by
// default): one value per process start, checked when a guarded function
// returns; a mismatch ends the process at once, as MSVC's runtime does.
#include <windows.h>

#include <stdint.h>

#include "runtime_internal.h"

namespace {

// MSVC's default before initialization; the cookie never keeps it.
constexpr uintptr_t kDefaultCookie = 0x00002B992DDFA232ull;

}  // namespace

extern "C" {

uintptr_t __security_cookie = kDefaultCookie;
uintptr_t __security_cookie_complement = ~kDefaultCookie;

// Unguarded itself: the cookie changes under it.
__attribute__((no_stack_protector)) void __cdecl __security_init_cookie(void) {
  if (__security_cookie != kDefaultCookie) {
    return;  // a second call from the same module
  }
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  uintptr_t cookie = static_cast<uintptr_t>(counter.QuadPart) ^ (static_cast<uintptr_t>(GetCurrentProcessId()) << 32) ^
                     GetCurrentThreadId() ^ GetTickCount64();
  cookie ^= reinterpret_cast<uintptr_t>(&cookie);  // the stack's place differs per start
  // The top 16 bits stay zero, as in MSVC's, so a string copy overrunning
  // the buffer cannot write the cookie back.
  cookie &= 0x0000FFFFFFFFFFFFull;
  if (cookie == kDefaultCookie || cookie == 0) {
    cookie = kDefaultCookie + 1;
  }
  __security_cookie = cookie;
  __security_cookie_complement = ~cookie;
}

void __cdecl __security_check_cookie(uintptr_t cookie) {
  if (cookie != __security_cookie) {
    __fastfail(FAST_FAIL_STACK_COOKIE_CHECK_FAILURE);
  }
}

}  // extern "C"
