#include "runtime/registry_allocator.h"

#include <atomic>

namespace BrackwaterKit {
namespace {

std::atomic<bool> registryGrowthRefused{false};

}  // namespace

void RefuseRegistryGrowth(bool refuse) noexcept {
  registryGrowthRefused.store(refuse);
}

bool RegistryGrowthRefused() noexcept {
  return registryGrowthRefused.load(std::memory_order_relaxed);
}

}  // namespace BrackwaterKit
