// Test seam of ownership_registry.h: a registry update that fails as one that
// cannot allocate would, and a look at what a registry stores. Only tests
// include this header; in production no update fault is set.
//
// Usage (tests only):
//   FailRegistryUpdatesWhen([](const AActor* actor) noexcept { return actor == doomed; });
//   OwnershipRegistryTestAccess::StoredEntries(GlobalOwnershipRegistry());
#pragma once

#include <vector>

#include "runtime/ownership_entry.h"
#include "runtime/ownership_registry.h"

namespace BrackwaterKit {

// Asked with the actor at the start of every SetOwnership; when it answers
// true, that update throws std::bad_alloc before changing anything, as an
// update that cannot allocate would. Null (the resting state) switches it off.
using RegistryUpdateFault = bool (*)(const AActor* actor) noexcept;
void FailRegistryUpdatesWhen(RegistryUpdateFault fault) noexcept;

// Reaches into a registry. REQUIRES: RegistryMutex held for the global one.
struct OwnershipRegistryTestAccess {
  // The entries as stored, oldest first, stale ones not swept yet included;
  // resolves nothing.
  static std::vector<OwnershipEntry> StoredEntries(const OwnershipRegistry& registry) {
    std::vector<OwnershipEntry> entries;
    for (const OwnershipRegistry::Slot& slot : registry.slots_) {
      if (slot.occupied) {
        entries.push_back(slot.entry);
      }
    }
    return entries;
  }

  // Gives back the array's spare room, so the next entry must grow it.
  static void ReleaseSpareCapacity(OwnershipRegistry& registry) { registry.slots_.shrink_to_fit(); }
};

}  // namespace BrackwaterKit
