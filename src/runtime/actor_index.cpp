#include "runtime/actor_index.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

namespace BrackwaterKit {
namespace {

constexpr std::size_t kSmallestCapacity = 64;

}  // namespace

std::size_t ActorIndex::Home(const AActor* actor) const noexcept {
  // Fibonacci hashing of the address, taken as a number: actors lie at least
  // 16 bytes apart and often whole pages apart, so the low bits alone would
  // crowd together.
  const auto address = static_cast<std::uint64_t>(std::bit_cast<std::uintptr_t>(actor));
  return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ULL) >> 32) & (buckets_.size() - 1);
}

ActorIndex::Bucket* ActorIndex::Locate(const AActor* actor) noexcept {
  if (buckets_.empty() || actor == nullptr) {
    return nullptr;
  }
  const std::size_t mask = buckets_.size() - 1;
  // Never full: Insert keeps at least half of the buckets empty.
  for (std::size_t i = Home(actor);; i = (i + 1) & mask) {
    Bucket& bucket = buckets_[i];
    if (bucket.key == actor && !bucket.erased) {
      return &bucket;
    }
    if (bucket.key == nullptr && !bucket.erased) {
      return nullptr;
    }
  }
}

std::size_t* ActorIndex::Find(const AActor* actor) noexcept {
  Bucket* bucket = Locate(actor);
  return bucket != nullptr ? &bucket->place : nullptr;
}

void ActorIndex::Insert(const AActor* actor, std::size_t place) {
  if (2 * (size_ + erased_ + 1) > buckets_.size()) {
    // Many erased buckets: rebuilding at the same size clears them.
    const bool crowdedByErased = erased_ > 0 && erased_ >= size_;
    Rebuild(crowdedByErased ? buckets_.size() : (std::max)(kSmallestCapacity, 2 * buckets_.size()));
  }
  const std::size_t mask = buckets_.size() - 1;
  for (std::size_t i = Home(actor);; i = (i + 1) & mask) {
    Bucket& bucket = buckets_[i];
    if (bucket.key == nullptr || bucket.erased) {
      erased_ -= bucket.erased ? 1 : 0;
      bucket = Bucket{actor, false, place};
      ++size_;
      return;
    }
  }
}

void ActorIndex::Erase(const AActor* actor) noexcept {
  if (Bucket* bucket = Locate(actor)) {
    bucket->erased = true;
    ++erased_;
    --size_;
  }
}

void ActorIndex::Rebuild(std::size_t capacity) {
  std::vector<Bucket, RegistryAllocator<Bucket>> rebuilt(capacity);  // the only step that can throw
  std::swap(buckets_, rebuilt);
  size_ = 0;
  erased_ = 0;
  for (const Bucket& bucket : rebuilt) {
    if (bucket.key != nullptr && !bucket.erased) {
      Insert(bucket.key, bucket.place);
    }
  }
}

}  // namespace BrackwaterKit
