// Where the ownership registry gets its memory: the standard allocator,
// behind a test seam that can refuse growth as an out-of-memory would.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace BrackwaterKit {

// Test seam: while refused, growing the registry throws std::bad_alloc.
// Production never refuses.
void RefuseRegistryGrowth(bool refuse) noexcept;
bool RegistryGrowthRefused() noexcept;

// Allocates through the standard allocator unless growth is refused.
template <typename T>
struct RegistryAllocator {
  using value_type = T;
  RegistryAllocator() noexcept = default;
  template <typename U>
  RegistryAllocator(const RegistryAllocator<U>&) noexcept {}  // NOLINT: rebinding

  T* allocate(std::size_t count) {
    if (RegistryGrowthRefused()) {
      throw std::bad_alloc();
    }
    return std::allocator<T>().allocate(count);
  }
  void deallocate(T* block, std::size_t count) noexcept { std::allocator<T>().deallocate(block, count); }

  template <typename U>
  bool operator==(const RegistryAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace BrackwaterKit
