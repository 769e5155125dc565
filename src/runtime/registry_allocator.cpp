/*
 * Backs RegistryAllocator with aligned operator new and delete, but throws std::bad_alloc instead
 * while a test has refused growth through RefuseRegistryGrowth.
 */
#include "runtime/registry_allocator.h"

#include <atomic>

#include "runtime/registry_allocator_testing.h"

namespace BrackwaterKit {
namespace {

std::atomic<bool> registryGrowthRefused{false};

}  // namespace

void RefuseRegistryGrowth(bool refuse) noexcept {
  registryGrowthRefused.store(refuse);
}

void* AllocateRegistryMemory(std::size_t bytes, std::size_t alignment) {
  if (registryGrowthRefused.load(std::memory_order_relaxed)) {
    throw std::bad_alloc();
  }
  // The aligned form is used, so FreeRegistryMemory must get back the same alignment to pick the
  // matching aligned delete.
  return ::operator new (bytes, std::align_val_t{alignment});
}

void FreeRegistryMemory(void* block, std::size_t alignment) noexcept {
  ::operator delete (block, std::align_val_t{alignment});
}

}  // namespace BrackwaterKit
