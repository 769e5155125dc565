// The ownership registry: one entry per live actor whose evolution values the
// plugin owns, in the order the actors were first taken over.
//
// Entries sit in an array in that order; an index from the actor's address to
// its place makes every lookup O(1) on average, whatever the registry holds.
// The address only says where to look: the entry's weak reference decides. An
// entry whose reference no longer resolves to the actor sought (its actor
// died, and perhaps a newcomer reuses the memory) is never returned; a lookup
// that meets it drops it. Dropped entries leave a hole; holes and entries of
// actors that died unseen are swept out in one pass, which keeps the order of
// the rest, when the array has doubled since the last sweep or half of it is
// holes, so each costs amortised O(1). CountOwnedActors sweeps everything.
//
// Usage (RegistryMutex held):
//   if (std::optional<OwnershipEntry> entry = FindOwnership(actor)) { ... }
//   SetOwnership(actor, &newEntry);   // or nullptr: no entry
//   std::uint64_t owned = CountOwnedActors();
//
// REQUIRES: RegistryMutex held for every function declared here, the methods
// of OwnershipRegistry included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/actor_index.h"
#include "runtime/ownership_entry.h"
#include "runtime/registry_allocator.h"
#include "support/thread_safety.h"

namespace BrackwaterKit {

// Serialises every apply (one actor or the whole world) and the status count.
// Lock order: RegistryMutex before ObservationMutex, never the reverse.
extern Mutex RegistryMutex;

class OwnershipRegistry {
 public:
  // The stored entry whose reference resolves to `actor`, or null. Drops a
  // stale entry kept under the actor's address. The pointer is good until the
  // next call that changes the registry.
  OwnershipEntry* Find(const AActor* actor);

  // Makes the registry agree with `entry` (null, or an entry owning nothing,
  // means "no entry"): overwrite in place, drop, append, or nothing. The
  // entry's weak reference is stored as given; a null actor is never stored.
  // Appending may throw std::bad_alloc; the registry is then as it was,
  // apart from swept entries.
  void Set(const AActor* actor, const OwnershipEntry* entry);

  // Live entries, after sweeping out every stale one.
  std::uint64_t CountLive();

 private:
  friend struct OwnershipRegistryTestAccess;  // ownership_registry_testing.h

  struct Slot {
    const AActor* key = nullptr;  // the address the entry was stored under
    bool occupied = false;        // false: a hole left by a dropped entry
    OwnershipEntry entry;
  };
  static constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);

  // The lookup shared by Find and Set: the index names the slot stored under
  // the actor's address; the entry there counts only if its reference
  // resolves to the actor, and is dropped when it resolves to nothing. Its
  // place, or kNowhere.
  std::size_t PlaceOfLiveEntry(const AActor* sought);
  void Drop(std::size_t place) noexcept;
  void Append(const AActor* actor, const OwnershipEntry& entry);
  // What a sweep drops besides closing the holes; keeps the order of the rest.
  enum class Sweeping {
    kHolesOnly,           // never throws
    kHolesAndGoneActors,  // resolves every entry's reference: may throw
  };
  void Sweep(Sweeping scope);
  void MoveSlot(std::size_t from, std::size_t to) noexcept;

  std::vector<Slot, RegistryAllocator<Slot>> slots_;
  ActorIndex index_;  // key -> place in slots_, for occupied slots
  std::size_t holes_ = 0;
  std::size_t sweepAt_ = 0;  // slots_.size() that triggers the next sweep on append
};

// The process-wide registry.
OwnershipRegistry& GlobalOwnershipRegistry() BRACKWATER_REQUIRES(RegistryMutex);

// A copy of the actor's entry, or none.
std::optional<OwnershipEntry> FindOwnership(const AActor* actor) BRACKWATER_REQUIRES(RegistryMutex);

// GlobalOwnershipRegistry().Set(actor, entry). A test can make it throw
// std::bad_alloc first (ownership_registry_testing.h).
void SetOwnership(const AActor* actor, const OwnershipEntry* entry) BRACKWATER_REQUIRES(RegistryMutex);

// GlobalOwnershipRegistry().CountLive().
std::uint64_t CountOwnedActors() BRACKWATER_REQUIRES(RegistryMutex);

}  // namespace BrackwaterKit
