// Stand-in for the VC runtime's internal header internal_shared.h, which
// three of the STL's import-library sources include (filesystem.cpp,
// locale0_implib.cpp, print.cpp): only what they use, the heap-owning pointer
// and the runtime's allocation macros, over the UCRT's heap.
#pragma once
#include <malloc.h>
#include <stdlib.h>
#ifdef __cplusplus
// Owns a block from malloc: frees it when destroyed, reassigned or released.
template <typename T>
class __crt_unique_heap_ptr {
 public:
  explicit __crt_unique_heap_ptr(T* const p = nullptr) noexcept : _p(p) {}
  __crt_unique_heap_ptr(__crt_unique_heap_ptr&& other) noexcept : _p(other.detach()) {}
  __crt_unique_heap_ptr(const __crt_unique_heap_ptr&) = delete;
  ~__crt_unique_heap_ptr() { release(); }
  __crt_unique_heap_ptr& operator=(__crt_unique_heap_ptr&& other) noexcept {
    if (this != &other) {
      attach(other.detach());
    }
    return *this;
  }
  __crt_unique_heap_ptr& operator=(T* const p) noexcept {
    attach(p);
    return *this;
  }
  // Gives up the block without freeing it.
  T* detach() noexcept {
    T* const p = _p;
    _p = nullptr;
    return p;
  }
  void attach(T* const p) noexcept {
    release();
    _p = p;
  }
  // Frees the block.
  void release() noexcept {
    free(_p);
    _p = nullptr;
  }
  bool is_valid() const noexcept { return _p != nullptr; }
  explicit operator bool() const noexcept { return is_valid(); }
  T* get() const noexcept { return _p; }
  T** get_address_of() noexcept { return &_p; }
  T& operator[](size_t i) const noexcept { return _p[i]; }

 private:
  T* _p;
};
#endif
#define _malloc_crt malloc
#define _calloc_crt calloc
#define _free_crt free
#define _malloc_crt_t(t, n) (static_cast<t*>(malloc(sizeof(t) * (n))))
#define _calloc_crt_t(t, n) (static_cast<t*>(calloc((n), sizeof(t))))
