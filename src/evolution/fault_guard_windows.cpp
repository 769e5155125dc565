// The fault guard on Windows: structured exception handling around the access,
// with a filter that accepts every exception code (access violation, in-page
// error, misalignment, ...).
//
// The access itself sits in its own non-inlined function called from the
// __try block. Clang does not catch a hardware fault raised in the frame that
// holds the __try, only one raised in a call made from it; a volatile access
// keeps the compiler from dropping or moving it.
#if !defined(_WIN32)
#error "fault_guard_windows.cpp uses structured exception handling; build fault_guard_linux.cpp here"
#endif

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdint>

#include "evolution/fault_guard.h"

namespace BrackwaterKit {
namespace {

// x86-64 loads and stores need no alignment, and a faulting store writes none
// of its bytes.
__declspec(noinline) std::uint64_t LoadWord(const void* source) {
  return *static_cast<const volatile std::uint64_t*>(source);
}

__declspec(noinline) void StoreWord(void* destination, std::uint64_t value) {
  *static_cast<volatile std::uint64_t*>(destination) = value;
}

}  // namespace

bool GuardedLoad64(const void* source, std::uint64_t* value) noexcept {
  std::uint64_t word = 0;
  bool loaded = true;
  __try {
    word = LoadWord(source);
  } __except (EXCEPTION_EXECUTE_HANDLER) {
    loaded = false;
  }
  if (loaded) {
    *value = word;
  }
  return loaded;
}

bool GuardedStore64(void* destination, std::uint64_t value) noexcept {
  bool stored = true;
  __try {
    StoreWord(destination, value);
  } __except (EXCEPTION_EXECUTE_HANDLER) {
    stored = false;
  }
  return stored;
}

}  // namespace BrackwaterKit
