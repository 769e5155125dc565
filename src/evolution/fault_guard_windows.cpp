// The fault guard on Windows: structured exception handling around the access,
// with a filter that accepts every exception code (access violation, in-page
// error, misalignment, ...).
//
// The access itself sits in its own non-inlined function called from the
// __try block. Clang does not catch a hardware fault raised in the frame that
// holds the __try, only one raised in a call made from it; a volatile access
// keeps the compiler from dropping or moving it.
#if !defined(_WIN32)
#  error "fault_guard_windows.cpp uses structured exception handling; build fault_guard_linux.cpp here"
#endif

#include <windows.h>

#include <cstdint>

#include "evolution/fault_guard.h"

// __try/__except are the point of this file; -Wpedantic would reject them.
#if defined(__clang__)
#  pragma clang diagnostic ignored "-Wlanguage-extension-token"
#endif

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

// The frames that hold a __try are kept apart from the noexcept entry points
// and own no object with a destructor, so no C++ unwinding scope shares them.
__declspec(noinline) bool TryLoad(const void* source, std::uint64_t* word) {
  __try {
    *word = LoadWord(source);
  } __except (EXCEPTION_EXECUTE_HANDLER) {
    return false;
  }
  return true;
}

__declspec(noinline) bool TryStore(void* destination, std::uint64_t value) {
  __try {
    StoreWord(destination, value);
  } __except (EXCEPTION_EXECUTE_HANDLER) {
    return false;
  }
  return true;
}

}  // namespace

bool GuardedLoad64(const void* source, std::uint64_t* value) noexcept {
  std::uint64_t word = 0;
  if (!TryLoad(source, &word)) {
    return false;
  }
  *value = word;
  return true;
}

bool GuardedStore64(void* destination, std::uint64_t value) noexcept {
  return TryStore(destination, value);
}

}  // namespace BrackwaterKit
