// The runtime's test seams: the hooks through which a test produces faults
// that real memory cannot produce on demand (a write whose readback differs,
// a registry update or growth that cannot allocate) and looks at what the
// registry stores. Only tests include this header; within src/ only the .cpp
// files that define the seams do (the layer check refuses any other), so the
// plugin's own API never shows them. In production each seam is in its
// resting state: the guarded accessors, no update fault, growth allowed.
//
// Usage (tests only):
//   ScriptedAccess scripted;            // derives from InstanceValueAccess
//   ScopedInstanceValueAccess use(scripted);
//   RefuseRegistryGrowth(true);  ...  RefuseRegistryGrowth(false);
//   OwnershipRegistryTestAccess::StoredEntries(GlobalOwnershipRegistry());
#pragma once

#include <vector>

#include "runtime/instance_value_access.h"
#include "runtime/ownership_entry.h"
#include "runtime/ownership_registry.h"

namespace BrackwaterKit {

// Replaces the instance value access for its lifetime. Not for use while
// applies run on other threads.
class ScopedInstanceValueAccess {
 public:
  explicit ScopedInstanceValueAccess(InstanceValueAccess& replacement) noexcept;
  ~ScopedInstanceValueAccess();
  ScopedInstanceValueAccess(const ScopedInstanceValueAccess&) = delete;
  ScopedInstanceValueAccess& operator=(const ScopedInstanceValueAccess&) = delete;

 private:
  InstanceValueAccess* previous_;
};

// Asked with the actor at the start of every SetOwnership; when it answers
// true, that update throws std::bad_alloc before changing anything, as an
// update that cannot allocate would. Null (the resting state) switches it off.
using RegistryUpdateFault = bool (*)(const AActor* actor) noexcept;
void FailRegistryUpdatesWhen(RegistryUpdateFault fault) noexcept;

// While refused, growing the registry (its array or its index) throws
// std::bad_alloc.
void RefuseRegistryGrowth(bool refuse) noexcept;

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
