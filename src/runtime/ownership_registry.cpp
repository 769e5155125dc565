#include "runtime/ownership_registry.h"

#include <algorithm>
#include <atomic>

#include "host/address.h"
#include "host/engine_names.h"

namespace BrackwaterKit {

std::mutex RegistryMutex;

namespace {

// Below this many slots a sweep is not worth its pass.
constexpr std::size_t kSmallestSweep = 64;

std::atomic<bool> registryGrowthRefused{false};
std::atomic<RegistryUpdateFault> registryUpdateFault{nullptr};

UObject* ResolveWeak(FWeakObjectPtr& reference) {
  static const auto get = GetFunction<EngineFunctions::WeakObjectGet>(EngineNames::kWeakObjectGet);
  return get(&reference);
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

OwnershipRegistry::Index::iterator OwnershipRegistry::Walk(const AActor* sought) {
  const auto found = index_.find(sought);
  if (found == index_.end()) {
    return found;
  }
  const UObject* live = ResolveWeak(slots_[found->second].entry.actor);
  if (live == nullptr) {
    // Its actor died; whoever lives at the address now is someone else.
    Drop(found);
    return index_.end();
  }
  return live == reinterpret_cast<const UObject*>(sought) ? found : index_.end();
}

OwnershipEntry* OwnershipRegistry::Find(const AActor* actor) {
  const auto found = Walk(actor);
  return found == index_.end() ? nullptr : &slots_[found->second].entry;
}

void OwnershipRegistry::Set(const AActor* actor, const OwnershipEntry* entry) {
  const bool keep = entry != nullptr && entry->OwnsAny();
  const auto found = Walk(actor);
  if (found != index_.end() && keep) {
    slots_[found->second].entry = *entry;
  } else if (found != index_.end()) {
    Drop(found);
  } else if (keep) {
    Append(actor, *entry);
  }
}

std::uint64_t OwnershipRegistry::CountLive() {
  Sweep(true);
  sweepAt_ = std::max(kSmallestSweep, 2 * slots_.size());
  return slots_.size();
}

std::vector<OwnershipEntry> OwnershipRegistry::StoredEntries() const {
  std::vector<OwnershipEntry> entries;
  for (const Slot& slot : slots_) {
    if (slot.occupied) {
      entries.push_back(slot.entry);
    }
  }
  return entries;
}

void OwnershipRegistry::Drop(Index::iterator found) noexcept {
  const std::size_t place = found->second;
  index_.erase(found);
  if (place + 1 == slots_.size()) {
    slots_.pop_back();
    return;
  }
  slots_[place].occupied = false;
  ++holes_;
  // Each hole was made in O(1); closing them all once they are half the
  // array keeps that amortised, and never erases from the middle one by one.
  if (slots_.size() >= kSmallestSweep && 2 * holes_ > slots_.size()) {
    Sweep(false);
  }
}

void OwnershipRegistry::Append(const AActor* actor, const OwnershipEntry& entry) {
  // Entries of actors that died unseen go here: a pass over the array once it
  // has doubled since the last one, so amortised O(1) per append.
  if (slots_.size() >= sweepAt_) {
    Sweep(true);
    sweepAt_ = std::max(kSmallestSweep, 2 * slots_.size());
  }
  // A live entry stored under this address that resolves to someone else is
  // not this actor's, and one address keeps one entry.
  if (const auto taken = index_.find(actor); taken != index_.end()) {
    Drop(taken);
  }
  slots_.push_back(Slot{actor, true, entry});
  try {
    index_.emplace(actor, slots_.size() - 1);
  } catch (...) {
    slots_.pop_back();
    throw;
  }
}

void OwnershipRegistry::Sweep(bool resolve) {
  std::size_t kept = 0;
  std::size_t next = 0;
  try {
    for (; next < slots_.size(); ++next) {
      if (!slots_[next].occupied) {
        continue;
      }
      if (resolve && ResolveWeak(slots_[next].entry.actor) == nullptr) {
        index_.erase(slots_[next].key);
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
  index_.find(slots_[to].key)->second = to;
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
