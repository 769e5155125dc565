// The global allocation functions, all twenty forms MSVC's runtime defines
// in every module: over the UCRT's heap (malloc, _aligned_malloc), calling
// the new handler (_callnewh) until memory comes or the handler gives up,
// then std::bad_alloc. A module and the host free each other's blocks, which
// works because both allocate from the one UCRT heap, as with MSVC.
#include <malloc.h>
#include <stdint.h>
#include <stdlib.h>

#include <new.h>
#include <vcruntime_exception.h>

namespace {

[[noreturn]] void ThrowBadAlloc(size_t size) {
  // A size of SIZE_MAX is what the compiler passes for an array length
  // whose byte count overflowed.
  if (size == SIZE_MAX) {
    throw std::bad_array_new_length();
  }
  throw std::bad_alloc();
}

}  // namespace

void* __cdecl operator new(size_t size) {
  for (;;) {
    if (void* block = malloc(size == 0 ? 1 : size)) {
      return block;
    }
    if (_callnewh(size) == 0) {
      ThrowBadAlloc(size);
    }
  }
}

void* __cdecl operator new(size_t size, std::align_val_t alignment) {
  for (;;) {
    if (void* block = _aligned_malloc(size == 0 ? 1 : size, static_cast<size_t>(alignment))) {
      return block;
    }
    if (_callnewh(size) == 0) {
      ThrowBadAlloc(size);
    }
  }
}

void* __cdecl operator new[](size_t size) {
  return ::operator new(size);
}
void* __cdecl operator new[](size_t size, std::align_val_t alignment) {
  return ::operator new(size, alignment);
}

void* __cdecl operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}
void* __cdecl operator new[](size_t size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}
void* __cdecl operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size, alignment);
  } catch (...) {
    return nullptr;
  }
}
void* __cdecl operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return ::operator new[](size, alignment);
  } catch (...) {
    return nullptr;
  }
}

void __cdecl operator delete(void* block) noexcept {
  free(block);
}
void __cdecl operator delete[](void* block) noexcept {
  free(block);
}
void __cdecl operator delete(void* block, size_t) noexcept {
  free(block);
}
void __cdecl operator delete[](void* block, size_t) noexcept {
  free(block);
}
void __cdecl operator delete(void* block, const std::nothrow_t&) noexcept {
  free(block);
}
void __cdecl operator delete[](void* block, const std::nothrow_t&) noexcept {
  free(block);
}

void __cdecl operator delete(void* block, std::align_val_t) noexcept {
  _aligned_free(block);
}
void __cdecl operator delete[](void* block, std::align_val_t) noexcept {
  _aligned_free(block);
}
void __cdecl operator delete(void* block, size_t, std::align_val_t) noexcept {
  _aligned_free(block);
}
void __cdecl operator delete[](void* block, size_t, std::align_val_t) noexcept {
  _aligned_free(block);
}
void __cdecl operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  _aligned_free(block);
}
void __cdecl operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  _aligned_free(block);
}
