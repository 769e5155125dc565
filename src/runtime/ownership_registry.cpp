#include "runtime/ownership_registry.h"

#include <atomic>

#include "host/address.h"
#include "host/engine_names.h"

namespace BrackwaterKit {

std::mutex RegistryMutex;

namespace {

std::atomic<bool> registryGrowthRefused{false};
std::atomic<RegistryUpdateFault> registryUpdateFault{nullptr};

UObject* ResolveWeak(FWeakObjectPtr& reference) {
  static const auto get = GetFunction<EngineFunctions::WeakObjectGet>(EngineNames::kWeakObjectGet);
  return get(&reference);
}

// The shared walk: erases stale entries as it passes them and returns the
// index of `sought`'s entry, or the registry's size when it has none. A null
// `sought` walks (and compacts) the whole array.
std::size_t Walk(OwnershipRegistry& registry, const AActor* sought) {
  std::size_t index = 0;
  while (index < registry.size()) {
    const UObject* live = ResolveWeak(registry[index].actor);
    if (live == nullptr) {
      registry.erase(registry.begin() + static_cast<std::ptrdiff_t>(index));
      continue;
    }
    if (sought != nullptr && live == reinterpret_cast<const UObject*>(sought)) {
      return index;
    }
    ++index;
  }
  return registry.size();
}

}  // namespace

void RefuseRegistryGrowth(bool refuse) noexcept {
  registryGrowthRefused.store(refuse);
}

bool RegistryGrowthRefused() noexcept {
  return registryGrowthRefused.load(std::memory_order_relaxed);
}

void FailRegistryUpdatesWhen(RegistryUpdateFault fault) noexcept {
  registryUpdateFault.store(fault);
}

OwnershipRegistry& GlobalOwnershipRegistry() {
  static OwnershipRegistry registry;
  return registry;
}

std::optional<OwnershipEntry> FindOwnership(const AActor* actor) {
  OwnershipRegistry& registry = GlobalOwnershipRegistry();
  const std::size_t index = Walk(registry, actor);
  if (index == registry.size()) {
    return std::nullopt;
  }
  return registry[index];
}

void SetOwnership(const AActor* actor, const OwnershipEntry* entry) {
  if (const RegistryUpdateFault fault = registryUpdateFault.load(std::memory_order_relaxed); fault && fault(actor)) {
    throw std::bad_alloc();
  }
  OwnershipRegistry& registry = GlobalOwnershipRegistry();
  const bool keep = entry != nullptr && entry->OwnsAny();
  const std::size_t index = Walk(registry, actor);
  const bool found = index < registry.size();
  if (found && keep) {
    registry[index] = *entry;
  } else if (found) {
    registry.erase(registry.begin() + static_cast<std::ptrdiff_t>(index));
  } else if (keep) {
    registry.push_back(*entry);
  }
}

std::uint64_t CountOwnedActors() {
  OwnershipRegistry& registry = GlobalOwnershipRegistry();
  Walk(registry, nullptr);
  return registry.size();
}

}  // namespace BrackwaterKit
