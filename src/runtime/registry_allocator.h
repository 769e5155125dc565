// Where the ownership registry gets its memory: the standard allocation
// functions, through one narrow seam that a test can make refuse growth as an
// out-of-memory would (registry_allocator_testing.h). Production never refuses.
#pragma once

#include <cstddef>
#include <limits>
#include <new>

namespace BrackwaterKit {

// `bytes` aligned to `alignment`, or std::bad_alloc.
void* AllocateRegistryMemory(std::size_t bytes, std::size_t alignment);
// Gives back a block from AllocateRegistryMemory with the same alignment.
void FreeRegistryMemory(void* block, std::size_t alignment) noexcept;

template <typename T>
struct RegistryAllocator {
  using value_type = T;
  RegistryAllocator() noexcept = default;
  template <typename U>
  RegistryAllocator(const RegistryAllocator<U>&) noexcept {}  // NOLINT: rebinding

  T* allocate(std::size_t count) {
    // (...::max)(): <windows.h>, which the host's headers include without
    // NOMINMAX, defines max as a macro; a plugin of the host gets no NOMINMAX.
    if (count > (std::numeric_limits<std::size_t>::max)() / sizeof(T)) {
      throw std::bad_array_new_length();
    }
    return static_cast<T*>(AllocateRegistryMemory(count * sizeof(T), alignof(T)));
  }
  void deallocate(T* block, std::size_t /*count*/) noexcept { FreeRegistryMemory(block, alignof(T)); }

  template <typename U>
  bool operator==(const RegistryAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace BrackwaterKit
