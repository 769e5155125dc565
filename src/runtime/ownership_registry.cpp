#include "runtime/ownership_registry.h"

#include <algorithm>
#include <atomic>
#include <new>

#include <API/ARK/Ark.h>

#include "runtime/ownership_registry_testing.h"
#include "support/engine_access.h"
#include "support/engine_names.h"

namespace BrackwaterKit {

Mutex RegistryMutex;

namespace {

// Below this many slots a sweep is not worth its pass.
constexpr std::size_t kSmallestSweep = 64;

std::atomic<RegistryUpdateFault> registryUpdateFault{nullptr};

UObject* ResolveWeak(FWeakObjectPtr& reference) {
  static const ResolvedMember get(EngineFunctions::kWeakObjectGet);
  return get(&reference, false);
}

}  // namespace

void FailRegistryUpdatesWhen(RegistryUpdateFault fault) noexcept {
  registryUpdateFault.store(fault);
}

std::size_t OwnershipRegistry::PlaceOfLiveEntry(const AActor* sought) {
  const std::size_t* found = index_.Find(sought);
  if (found == nullptr) {
    return kNowhere;
  }
  const std::size_t place = *found;
  const UObject* live = ResolveWeak(slots_[place].entry.actor);
  if (live == nullptr) {
    // Its actor died; whoever lives at the address now is someone else.
    Drop(place);
    return kNowhere;
  }
  return live == sought ? place : kNowhere;
}

OwnershipEntry* OwnershipRegistry::Find(const AActor* actor) {
  const std::size_t place = PlaceOfLiveEntry(actor);
  return place == kNowhere ? nullptr : &slots_[place].entry;
}

void OwnershipRegistry::Set(const AActor* actor, const OwnershipEntry* entry) {
  const bool keep = entry != nullptr && entry->OwnsAny();
  const std::size_t place = PlaceOfLiveEntry(actor);
  if (place != kNowhere && keep) {
    slots_[place].entry = *entry;
  } else if (place != kNowhere) {
    Drop(place);
  } else if (keep && actor != nullptr) {
    Append(actor, *entry);
  }
}

std::uint64_t OwnershipRegistry::CountLive() {
  Sweep(Sweeping::kHolesAndGoneActors);
  sweepAt_ = (std::max)(kSmallestSweep, 2 * slots_.size());
  return slots_.size();
}

void OwnershipRegistry::Drop(std::size_t place) noexcept {
  index_.Erase(slots_[place].key);
  if (place + 1 == slots_.size()) {
    slots_.pop_back();
    return;
  }
  slots_[place].occupied = false;
  ++holes_;
  // Each hole was made in O(1); closing them all once they are half the
  // array keeps that amortised, and never erases from the middle one by one.
  if (slots_.size() >= kSmallestSweep && 2 * holes_ > slots_.size()) {
    Sweep(Sweeping::kHolesOnly);
  }
}

void OwnershipRegistry::Append(const AActor* actor, const OwnershipEntry& entry) {
  // Entries of actors that died unseen go here: a pass over the array once it
  // has doubled since the last one, so amortised O(1) per append.
  if (slots_.size() >= sweepAt_) {
    Sweep(Sweeping::kHolesAndGoneActors);
    sweepAt_ = (std::max)(kSmallestSweep, 2 * slots_.size());
  }
  // A live entry stored under this address that resolves to someone else is
  // not this actor's, and one address keeps one entry.
  if (const std::size_t* taken = index_.Find(actor)) {
    Drop(*taken);
  }
  slots_.push_back(Slot{actor, true, entry});
  try {
    index_.Insert(actor, slots_.size() - 1);
  } catch (...) {
    slots_.pop_back();
    throw;
  }
}

void OwnershipRegistry::Sweep(Sweeping scope) {
  std::size_t kept = 0;
  std::size_t next = 0;
  try {
    for (; next < slots_.size(); ++next) {
      if (!slots_[next].occupied) {
        continue;
      }
      if (scope == Sweeping::kHolesAndGoneActors && ResolveWeak(slots_[next].entry.actor) == nullptr) {
        index_.Erase(slots_[next].key);
        continue;
      }
      MoveSlot(next, kept++);
    }
  } catch (...) {
    // The engine could not resolve a reference: keep that entry and the rest
    // unexamined, so the registry stays whole.
    for (; next < slots_.size(); ++next) {
      if (slots_[next].occupied) {
        MoveSlot(next, kept++);
      }
    }
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(kept), slots_.end());
    holes_ = 0;
    throw;
  }
  slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(kept), slots_.end());
  holes_ = 0;
}

void OwnershipRegistry::MoveSlot(std::size_t from, std::size_t to) noexcept {
  if (from == to) {
    return;
  }
  slots_[to] = slots_[from];
  *index_.Find(slots_[to].key) = to;
}

OwnershipRegistry& GlobalOwnershipRegistry() {
  static OwnershipRegistry registry;
  return registry;
}

std::optional<OwnershipEntry> FindOwnership(const AActor* actor) {
  if (const OwnershipEntry* entry = GlobalOwnershipRegistry().Find(actor)) {
    return *entry;
  }
  return std::nullopt;
}

void SetOwnership(const AActor* actor, const OwnershipEntry* entry) {
  if (const RegistryUpdateFault fault = registryUpdateFault.load(std::memory_order_relaxed); fault && fault(actor)) {
    throw std::bad_alloc();
  }
  GlobalOwnershipRegistry().Set(actor, entry);
}

std::uint64_t CountOwnedActors() {
  return GlobalOwnershipRegistry().CountLive();
}

}  // namespace BrackwaterKit
