// The ownership registry: one entry per live actor whose evolution values the
// plugin owns, in the order the actors were first taken over.
//
// Every operation walks the array from the front, resolving each entry's weak
// reference; an entry whose actor is gone is erased as the walk passes it
// (later entries move down and keep their order). A lookup therefore compacts
// only the part it passes.
//
// REQUIRES: RegistryMutex held for every function declared here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include "runtime/ownership_entry.h"

namespace BrackwaterKit {

// Serialises every apply (one actor or the whole world) and the status count.
// Lock order: RegistryMutex before ObservationMutex, never the reverse.
extern std::mutex RegistryMutex;

// Test seam: while refused, growing the registry throws std::bad_alloc, as an
// out-of-memory would. Production never refuses.
void RefuseRegistryGrowth(bool refuse) noexcept;
bool RegistryGrowthRefused() noexcept;

// Test seam: asked with the actor at the start of every SetOwnership; when it
// answers true, that update throws std::bad_alloc before changing anything,
// as an update that cannot allocate would. Null (production) switches it off.
using RegistryUpdateFault = bool (*)(const AActor* actor) noexcept;
void FailRegistryUpdatesWhen(RegistryUpdateFault fault) noexcept;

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

using OwnershipRegistry = std::vector<OwnershipEntry, RegistryAllocator<OwnershipEntry>>;

// The process-wide registry.
OwnershipRegistry& GlobalOwnershipRegistry();

// A copy of the actor's entry, or none.
std::optional<OwnershipEntry> FindOwnership(const AActor* actor);

// Makes the registry agree with `entry` (null, or an entry owning nothing,
// means "no entry"): overwrite in place, erase, append, or nothing. The entry's
// weak reference is stored as given. Growth may throw std::bad_alloc.
void SetOwnership(const AActor* actor, const OwnershipEntry* entry);

// Live entries, erasing every stale one.
std::uint64_t CountOwnedActors();

}  // namespace BrackwaterKit
